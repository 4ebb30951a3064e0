/*
 * Lays out rich text in a box and draws the result into a texture. LayoutText makes one Trial at a
 * fixed font size, or a binary search of them when auto-sizing; a Trial splits the runs into
 * measured items, breaks these into lines and places them as text pieces and sprite boxes.
 * RasterizeText then draws that result, taking fonts from the same cache. The box and all
 * positions are in pixels, while font sizes in the settings are multiplied by the scale first.
 * When a font is missing, the layout comes back flagged and without geometry.
 */
#include "platform/ui/TextLayout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/FontCache.h"
#include "platform/ui/Sprite.h"

namespace engine {

namespace {

// The unit of line breaking. A sprite has kind Word, so it sticks to the letters beside it like
// one more letter. Measures are in pixels. `run` points at a run owned elsewhere, so an item must
// not outlive the runs it was made from.
struct Item {
  enum class Kind { Word, Space, Break };
  Kind kind = Kind::Word;
  std::string text;
  const RichTextRun* run = nullptr;
  bool sprite = false;
  int px = 0;
  float width = 0;
  float ascent = 0;
  float descent = 0;
  float skip = 0;
};

struct Line {
  std::vector<Item> items;
  bool wrapped = false;  // began because the previous line was full
};

// Lines wrap only at these two characters; a UTF-8 no-break space counts as part of its word.
bool IsSpace(char c) {
  return c == ' ' || c == '\t';
}

// The high bits of the first byte give the length: 0xC3 gives 2, 0xE2 gives 3. A stray or invalid
// byte counts as 1, so a loop that steps by this result always advances.
size_t CodepointLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

// Measures items for one trial size. A failed font lookup sets `missing` and yields zero measures,
// so the later steps can run on and Trial checks the flag once at the end. It keeps a reference to
// the settings, which must outlive it.
class Measurer {
 public:
  Measurer(const TextSettings& s, float fontSize, float pixelScale)
      : settings_(s), fontSize_(fontSize), scale_(pixelScale) {}

  bool missing = false;

  int PixelSizeOf(const RichTextRun& run) const {
    // Sizes given in the text follow an auto-sized label in proportion.
    const float k = fontSize_ / std::max(settings_.fontSize, 1e-3f);
    // With a base size of 20 auto-sized to 10, k is 0.5 and an absolute size of 30 becomes 15, or
    // 30 pixels at scale 2. The lower limit on the divisor covers a base size of zero.
    const float size = run.sizeAbsolute ? *run.sizeAbsolute * k : run.SizeFor(fontSize_);
    return std::max(1, static_cast<int>(std::lround(size * scale_)));
  }
  TTF_Font* FontOf(FontFace face, int px) {
    TTF_Font* f = FontCache::Get().Font(face, px);
    if (!f) missing = true;
    return f;
  }
  void Metrics(Item& item) {
    TTF_Font* f = FontOf(Face(item), item.px);
    if (!f) return;
    item.ascent = static_cast<float>(TTF_FontAscent(f));
    // SDL_ttf gives the descent as a negative number below the baseline; here it is a positive
    // distance.
    item.descent = static_cast<float>(-TTF_FontDescent(f));
    item.skip = static_cast<float>(TTF_FontLineSkip(f));
    if (item.sprite) {
      // Sprites are squares sized from the surrounding font: ascent 16 and descent 4 give 19
      // pixels.
      item.width = std::round((item.ascent + item.descent) * 0.95f);
    } else {
      item.width = Width(Face(item), item.px, item.text);
    }
  }
  float Width(FontFace face, int px, const std::string& text) {
    TTF_Font* f = FontOf(face, px);
    int w = 0;
    int h = 0;
    if (!f || text.empty() || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
  }
  // The display setting wins over bold, whether bold comes from the run or from the label.
  FontFace Face(const Item& i) const {
    if (settings_.display) return FontFace::Display;
    return i.run->bold || settings_.bold ? FontFace::Bold : FontFace::Regular;
  }

 private:
  const TextSettings& settings_;
  float fontSize_;
  float scale_;
};

// Cuts text into alternating stretches of spaces and non-spaces: "a  b" gives a word, one
// two-character space and a word. A change of run also ends an item, so a half-bold word becomes
// two Word items, which BreakLines puts together again.
std::vector<Item> Tokenize(const std::vector<RichTextRun>& runs, Measurer& m) {
  std::vector<Item> items;
  for (const RichTextRun& run : runs) {
    Item base;
    base.run = &run;
    base.px = m.PixelSizeOf(run);
    switch (run.kind) {
      case RichTextRun::Kind::LineBreak:
        base.kind = Item::Kind::Break;
        // Measured for its height, so that an otherwise empty line follows the font size of its
        // break.
        m.Metrics(base);
        base.width = 0;
        items.push_back(base);
        break;
      case RichTextRun::Kind::Sprite:
        base.sprite = true;
        m.Metrics(base);
        items.push_back(base);
        break;
      case RichTextRun::Kind::Text: {
        size_t i = 0;
        while (i < run.text.size()) {
          const bool space = IsSpace(run.text[i]);
          size_t j = i;
          while (j < run.text.size() && IsSpace(run.text[j]) == space) ++j;
          Item item = base;
          item.kind = space ? Item::Kind::Space : Item::Kind::Word;
          item.text = run.text.substr(i, j - i);
          m.Metrics(item);
          items.push_back(std::move(item));
          i = j;
        }
        break;
      }
    }
  }
  return items;
}

// Stops at the last item that is not a space, so a line ending in spaces is aligned by its visible
// part.
float ContentWidth(const std::vector<Item>& items) {
  size_t end = items.size();
  while (end > 0 && items[end - 1].kind == Item::Kind::Space) --end;
  float w = 0;
  for (size_t i = 0; i < end; ++i) w += items[i].width;
  return w;
}

// Sprites count as content, spaces and breaks do not. BreakLines starts a new line only after
// content, which keeps it from wrapping again and again before a word that is too wide.
bool HasContent(const Line& line) {
  return std::any_of(line.items.begin(), line.items.end(),
                     [](const Item& i) { return i.kind == Item::Kind::Word; });
}

// Greedy breaking: a word goes on the current line if it fits, otherwise on a new one, and is cut
// between letters only if it still does not fit. At maxWidth 100, words of 60 and 50 with a space
// of 5 need 115, so the second word wraps. The result has at least one line, even without items.
std::vector<Line> BreakLines(const std::vector<Item>& items, float maxWidth, bool wrap,
                             Measurer& m) {
  std::vector<Line> lines(1);
  float width = 0;
  const auto newLine = [&](bool wrapped) {
    lines.push_back(Line{{}, wrapped});
    width = 0;
  };
  size_t i = 0;
  while (i < items.size()) {
    const Item& item = items[i];
    if (item.kind == Item::Kind::Break) {
      lines.back().items.push_back(item);  // keeps the line's height when it is empty
      newLine(false);
      ++i;
      continue;
    }
    if (item.kind == Item::Kind::Space) {
      // Spaces that would start a wrapped line are dropped, as they would indent it; after a
      // forced break they stay.
      if (!(lines.back().wrapped && lines.back().items.empty())) {
        lines.back().items.push_back(item);
        width += item.width;
      }
      ++i;
      continue;
    }
    // A word: the items up to the next space or break.
    size_t end = i;
    // Neighbouring Word items are measured as one, so a change of style inside a word is not a
    // place to wrap.
    float wordWidth = 0;
    while (end < items.size() && items[end].kind == Item::Kind::Word)
      wordWidth += items[end++].width;
    if (wrap && HasContent(lines.back()) && width + wordWidth > maxWidth) {
      // Spaces before the wrap are removed from the finished line; `width` needs no correction
      // because newLine resets it.
      while (!lines.back().items.empty() && lines.back().items.back().kind == Item::Kind::Space)
        lines.back().items.pop_back();
      newLine(true);
    }
    if (!wrap || width + wordWidth <= maxWidth) {
      for (size_t k = i; k < end; ++k) lines.back().items.push_back(items[k]);
      width += wordWidth;
      i = end;
      continue;
    }
    // Longer than a whole line: cut it between letters.
    for (size_t k = i; k < end; ++k) {
      const Item& part = items[k];
      // A sprite cannot be cut, so one wider than the line gets a line to itself and overflows.
      if (part.sprite || part.text.empty()) {
        if (HasContent(lines.back()) && width + part.width > maxWidth) newLine(true);
        lines.back().items.push_back(part);
        width += part.width;
        continue;
      }
      size_t pos = 0;
      while (pos < part.text.size()) {
        size_t take = 0;
        float takeWidth = 0;
        // Grows the piece by one code point at a time and measures it whole each time, since
        // kerning means letter widths need not add up. The first letter on a line without content
        // is taken even when too wide.
        for (size_t q = pos; q < part.text.size();) {
          const size_t len = std::min(CodepointLength(static_cast<unsigned char>(part.text[q])),
                                      part.text.size() - q);
          const float w = m.Width(m.Face(part), part.px, part.text.substr(pos, q + len - pos));
          if (width + w > maxWidth && (take > 0 || HasContent(lines.back()))) break;
          take = q + len - pos;
          takeWidth = w;
          q += len;
        }
        // Nothing fitted beside the existing content. The new line has none, so the next round
        // takes at least one code point and the loop ends.
        if (take == 0) {
          newLine(true);
          continue;
        }
        Item piece = part;
        piece.text = part.text.substr(pos, take);
        piece.width = takeWidth;
        lines.back().items.push_back(std::move(piece));
        width += takeWidth;
        pos += take;
        // After the last piece the line stays open, so whatever follows the word can continue on
        // it.
        if (pos < part.text.size()) newLine(true);
      }
    }
    i = end;
  }
  return lines;
}

// Works in two passes: the first measures each line and the height of the block, the second walks
// down from the aligned top. Positions are relative to the top left corner of the box, with y
// growing downwards.
TextLayoutResult Place(const std::vector<Line>& lines, const TextSettings& s, float fontSize,
                       float scale, const Vector2& box, Measurer& m) {
  TextLayoutResult out;
  out.fontSize = fontSize;
  out.lineCount = static_cast<int>(lines.size());
  // The base font gives empty lines their height.
  RichTextRun plain;
  Item fallback;
  fallback.run = &plain;
  fallback.px = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
  m.Metrics(fallback);
  const float spacing = s.lineSpacing * scale;

  struct Metrics {
    float ascent, descent, height, width;
  };
  std::vector<Metrics> metrics;
  float blockHeight = 0;
  for (const Line& line : lines) {
    Metrics lm{0, 0, 0, ContentWidth(line.items)};
    for (const Item& i : line.items) {
      lm.ascent = std::max(lm.ascent, i.ascent);
      lm.descent = std::max(lm.descent, i.descent);
      lm.height = std::max(lm.height, std::max(i.skip, i.ascent + i.descent));
    }
    if (line.items.empty())
      lm = {fallback.ascent, fallback.descent,
            std::max(fallback.skip, fallback.ascent + fallback.descent), 0};
    metrics.push_back(lm);
    blockHeight += lm.height;
  }
  if (!lines.empty()) blockHeight += spacing * static_cast<float>(lines.size() - 1);

  const int align = static_cast<int>(s.alignment);
  // Relies on the alignment values running through three columns per row: 5 is column 2 of row 1,
  // so h = 1 (right) and v = 0.5 (middle).
  const float h = static_cast<float>(align % 3) * 0.5f;
  const float v = static_cast<float>(align / 3) * 0.5f;
  // A block of 40 centred in a box of 100 starts at 30. A block taller than the box gets a
  // negative start and spills evenly over both edges.
  float y = (box.y - blockHeight) * v;
  float minX = std::numeric_limits<float>::max();
  float maxX = std::numeric_limits<float>::lowest();
  for (size_t li = 0; li < lines.size(); ++li) {
    const Metrics& lm = metrics[li];
    // Line height beyond ascent and descent is split above and below: ascent 16, descent 4 and
    // height 24 put the baseline at y + 18.
    const float baseline = y + lm.ascent + (lm.height - lm.ascent - lm.descent) * 0.5f;
    float x = (box.x - lm.width) * h;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x + lm.width);
    const auto& items = lines[li].items;
    // Spaces and breaks after the last word or sprite draw nothing, so they produce no pieces.
    size_t end = items.size();
    while (end > 0 && items[end - 1].kind != Item::Kind::Word) --end;
    for (size_t k = 0; k < end; ++k) {
      const Item& it = items[k];
      if (it.sprite) {
        const float size = it.width;
        out.sprites.push_back({it.run->sprite, x,
                               baseline - it.ascent + (it.ascent + it.descent - size) * 0.5f,
                               size});
      } else if (it.kind != Item::Kind::Break) {
        // The label's own alpha is not carried into the layout: a run without a colour gets the
        // label's colour at alpha 1.
        const Color c = it.run->color ? *it.run->color : Color(s.color.x, s.color.y, s.color.z, 1);
        TextLayoutResult::Piece* last = out.pieces.empty() ? nullptr : &out.pieces.back();
        // Items of one style that touch are merged, so "hello world" becomes a single piece. k > 0
        // keeps the first item of a line from joining the last piece of the line above.
        const bool joins = last && k > 0 && !items[k - 1].sprite && last->face == m.Face(it) &&
                           last->pixelSize == it.px && last->color == c &&
                           std::abs(last->baseline - baseline) < 1e-3f &&
                           std::abs(last->x + last->width - x) < 1e-3f;
        if (joins) {
          last->text += it.text;
          last->width += it.width;
        } else {
          out.pieces.push_back({it.text, m.Face(it), it.px, c, x, baseline, it.width});
        }
      }
      x += it.width;
    }
    y += lm.height + spacing;
  }
  if (lines.empty() || maxX < minX) {
    minX = maxX = 0;
  }
  out.bounds = {minX, (box.y - blockHeight) * v, maxX - minX, blockHeight};
  return out;
}

// One complete layout at one font size. Widths from a missing font are zero and mean nothing, so
// the geometry is cleared; fontSize and lineCount remain set.
TextLayoutResult Trial(const std::vector<RichTextRun>& runs, const TextSettings& s, float fontSize,
                       float scale, const Vector2& box) {
  Measurer m(s, fontSize, scale);
  const std::vector<Item> items = Tokenize(runs, m);
  const auto lines = BreakLines(items, box.x, s.wordWrap, m);
  TextLayoutResult r = Place(lines, s, fontSize, scale, box, m);
  r.fontsMissing = m.missing;
  if (m.missing) {
    r.pieces.clear();
    r.sprites.clear();
    r.bounds = {};
  }
  return r;
}

}  // namespace

TextLayoutResult LayoutText(const std::vector<RichTextRun>& runs, const TextSettings& s,
                            float scale, const Vector2& box) {
  // Zero, negative and NaN scales all fall back to 1, which also protects the divisions by scale
  // below.
  scale = scale > 0 ? scale : 1;
  if (!s.autoSize) return Trial(runs, s, s.fontSize, scale, box);
  // The largest whole pixel size between the bounds at which the text fits the box.
  const int lo = std::max(1, static_cast<int>(std::ceil(std::min(s.sizeMin, s.sizeMax) * scale)));
  // Rounding inwards keeps to the limits: 10.2 to 20.7 at scale 1 searches 11 to 20. If no whole
  // size lies between them, only `lo` is tried. The limits may be given in either order.
  const int hi = std::max(lo, static_cast<int>(std::floor(std::max(s.sizeMin, s.sizeMax) * scale)));
  const auto fits = [&](const TextLayoutResult& r) {
    return r.bounds.width <= box.x + 0.5f && r.bounds.height <= box.y + 0.5f;
  };
  TextLayoutResult best = Trial(runs, s, static_cast<float>(lo) / scale, scale, box);
  // The smallest size is returned even when it overflows, as there is nothing smaller to try.
  if (best.fontsMissing || !fits(best)) return best;
  int a = lo;
  int b = hi;
  while (a < b) {
    // Throughout the loop `best` is the layout at size a, and sizes above b are ruled out.
    // Rounding up matters: with a = 10 and b = 11, rounding down would try 10 again and never
    // finish.
    const int mid = (a + b + 1) / 2;
    TextLayoutResult r = Trial(runs, s, static_cast<float>(mid) / scale, scale, box);
    if (fits(r)) {
      a = mid;
      best = std::move(r);
    } else {
      b = mid - 1;
    }
  }
  return best;
}

namespace {
// Draws a colour over a pixel with straight alpha, so the mix is divided by the resulting alpha.
// White at coverage 0.5 on a transparent pixel stays white with alpha 128 instead of turning grey.
// Positions outside the texture are ignored, which clips glyphs that hang over the edge.
void Blend(Texture& tex, int x, int y, const Color& c, float coverage) {
  if (x < 0 || y < 0 || x >= tex.width || y >= tex.height || coverage <= 0) return;
  uint8_t* d =
      &tex.rgba[(static_cast<size_t>(y) * static_cast<size_t>(tex.width) + static_cast<size_t>(x)) *
                4];
  const float sa = std::clamp(c.w * coverage, 0.0f, 1.0f);
  const float da = static_cast<float>(d[3]) / 255.0f;
  const float oa = sa + da * (1 - sa);
  if (oa <= 0) return;
  const float src[3] = {c.x, c.y, c.z};
  for (int k = 0; k < 3; ++k) {
    const float dc = static_cast<float>(d[k]) / 255.0f;
    const float oc = (src[k] * sa + dc * da * (1 - sa)) / oa;
    d[k] = static_cast<uint8_t>(std::lround(std::clamp(oc, 0.0f, 1.0f) * 255.0f));
  }
  d[3] = static_cast<uint8_t>(std::lround(oa * 255.0f));
}
}  // namespace

// The texture covers layout.bounds, with its first pixel at (ox, oy) in box coordinates, so the
// caller has to place it there. Null means there is nothing to draw or a side is outside 1 to 4096
// pixels. `sprites` turns a sprite index into an asset; without it, or when it gives null, the
// sprite is left out.
std::shared_ptr<Texture> RasterizeText(const TextLayoutResult& layout,
                                       const std::function<const SpriteAsset*(int)>& sprites) {
  const int ox = static_cast<int>(std::floor(layout.bounds.x));
  const int oy = static_cast<int>(std::floor(layout.bounds.y));
  // Rounded outwards so that partly covered pixels are kept: x 10.4 with width 5.3 covers pixels
  // 10 to 15, which gives w = 6.
  const int w = static_cast<int>(std::ceil(layout.bounds.x + layout.bounds.width)) - ox;
  const int h = static_cast<int>(std::ceil(layout.bounds.y + layout.bounds.height)) - oy;
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
  if (layout.pieces.empty() && layout.sprites.empty()) return nullptr;
  auto tex = std::make_shared<Texture>();
  tex->width = w;
  tex->height = h;
  tex->rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
  for (const auto& piece : layout.pieces) {
    TTF_Font* font = FontCache::Get().Font(piece.face, piece.pixelSize);
    if (!font) continue;
    // Rendered in white because only the alpha is used; Blend applies the piece's colour.
    SDL_Surface* glyphs =
        TTF_RenderUTF8_Blended(font, piece.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!glyphs) continue;
    SDL_Surface* argb = glyphs->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? glyphs
                            : SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb) {
      SDL_LockSurface(argb);
      const int left = static_cast<int>(std::lround(piece.x)) - ox;
      // The top row of the glyph surface lies one font ascent above the baseline.
      const int top = static_cast<int>(std::lround(piece.baseline)) - TTF_FontAscent(font) - oy;
      for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb->pixels) + static_cast<ptrdiff_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
          const uint32_t a = row[x] >> 24;
          if (a) Blend(*tex, left + x, top + y, piece.color, static_cast<float>(a) / 255.0f);
        }
      }
      SDL_UnlockSurface(argb);
      // `argb` may be the same surface as `glyphs`, which is freed below.
      if (argb != glyphs) SDL_FreeSurface(argb);
    }
    SDL_FreeSurface(glyphs);
  }
  for (const auto& box : layout.sprites) {
    const SpriteAsset* asset = sprites ? sprites(box.index) : nullptr;
    const int size = static_cast<int>(std::lround(box.size));
    if (!asset || size <= 0) continue;
    // Comes from the asset's cache per size. The request is square, so a picture of another shape
    // is stretched, and it keeps its own colours whatever the text colour is.
    auto pic = asset->TextureOfSize(size, size);
    if (!pic) continue;
    const int left = static_cast<int>(std::lround(box.x)) - ox;
    const int top = static_cast<int>(std::lround(box.y)) - oy;
    for (int y = 0; y < pic->height; ++y) {
      for (int x = 0; x < pic->width; ++x) {
        const uint8_t* p = &pic->rgba[(static_cast<size_t>(y) * static_cast<size_t>(pic->width) +
                                       static_cast<size_t>(x)) *
                                      4];
        if (!p[3]) continue;
        Blend(*tex, left + x, top + y, Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1),
              static_cast<float>(p[3]) / 255.0f);
      }
    }
  }
  return tex;
}

}  // namespace engine
