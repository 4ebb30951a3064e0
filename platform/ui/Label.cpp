/*
 * Lays out a label's styled text in pixels, turns it into a picture and draws that picture on one
 * quad. Both results are cached under a Key of their inputs: Layout runs again when the current
 * key differs from layoutKey_, and Draw rasterizes again when layoutKey_ differs from textureKey_.
 * Setters therefore just store values, and a change is noticed at the next Layout or Draw.
 */
#include "platform/ui/Label.h"

#include <cmath>
#include <limits>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace engine {

bool Label::Key::operator==(const Key& o) const {
  const TextSettings& a = settings;
  const TextSettings& b = o.settings;
  return text == o.text && richText == o.richText && scale == o.scale && box == o.box &&
         a.fontSize == b.fontSize && a.bold == b.bold && a.display == b.display &&
         a.color == b.color && a.alignment == b.alignment && a.wordWrap == b.wordWrap &&
         a.autoSize == b.autoSize && a.sizeMin == b.sizeMin && a.sizeMax == b.sizeMax &&
         a.lineSpacing == b.lineSpacing;
}

// Walks up from the label's own object to the nearest root canvas, passing over nested ones. With
// none found, one canvas unit counts as one pixel.
float Label::CanvasPixelScale() {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->isRootCanvas())
      return c->scaleFactor();
  }
  return 1;
}

Label::Key Label::CurrentKey(float scale) {
  Key k;
  k.text = text_;
  k.richText = richText_;
  k.scale = scale;
  const Rect box = rectTransform().rect();
  // Layout works in pixels, so a 100 by 40 box at scale 2 is keyed as 200 by 80.
  k.box = Vector2(box.width, box.height) * scale;
  k.settings.fontSize = fontSize_;
  k.settings.bold = fontStyle_ == FontStyle::Bold;
  k.settings.display = fontStyle_ == FontStyle::Display;
  // Only the colour's hue is drawn into the picture; its alpha fades the drawn quad.
  k.settings.color = Color(color_.x, color_.y, color_.z, 1);
  k.settings.alignment = alignment_;
  k.settings.wordWrap = wordWrap_;
  k.settings.autoSize = autoSize_;
  k.settings.sizeMin = sizeMin_;
  k.settings.sizeMax = sizeMax_;
  k.settings.lineSpacing = lineSpacing_;
  return k;
}

const TextLayoutResult& Label::Layout(float pixelScale) {
  const float scale = pixelScale > 0 ? pixelScale : CanvasPixelScale();
  Key key = CurrentKey(scale);
  if (!hasLayout_ || !(key == layoutKey_)) {
    layout_ = LayoutText(ParseRichText(key.text, key.richText), key.settings, scale, key.box);
    layoutKey_ = std::move(key);
    hasLayout_ = true;
  }
  // The reference is to the cache itself: a later call with another key or scale overwrites what
  // it shows.
  return layout_;
}

float Label::preferredWidth() {
  const float scale = CanvasPixelScale();
  Key key = CurrentKey(scale);
  // Measures at the set font size without wrapping, and past the cache, so the stored layout stays
  // valid for drawing.
  key.settings.wordWrap = false;
  key.settings.autoSize = false;
  const auto r = LayoutText(ParseRichText(key.text, key.richText), key.settings, scale, key.box);
  return r.bounds.width / scale;
}

float Label::preferredHeight() {
  return Layout().bounds.height / CanvasPixelScale();
}

const SpriteAsset* Label::SpriteAt(int index) {
  if (index < 0) return nullptr;
  if (!sprites_.empty()) {
    return static_cast<size_t>(index) < sprites_.size()
               ? sprites_[static_cast<size_t>(index)].asset()
               : nullptr;
  }
  static const char* const kDefault[] = {"coin"};
  if (static_cast<size_t>(index) >= std::size(kDefault)) return nullptr;
  // Storing the default makes the list non-empty, so later calls take the branch above and do not
  // load again.
  sprites_.push_back(Sprite::Load(kDefault[0]));
  return sprites_.front().asset();
}

void Label::Draw(const GraphicDrawContext& ctx) {
  if (text_.empty()) return;
  Color c = tint_;
  // The alphas multiply, and a fully transparent label leaves before any layout work.
  c.w *= color_.w * ctx.alpha;
  if (c.w <= 0) return;
  const float scale = raster_.Choose(PixelScale(ctx.toScreen));
  const TextLayoutResult& layout = Layout(scale);
  if (!texture_ || !(layoutKey_ == textureKey_)) {
    texture_ = RasterizeText(layout, [this](int i) { return SpriteAt(i); });
    textureKey_ = layoutKey_;
  }
  if (!texture_) return;
  // The picture covers the layout's bounds, measured in pixels from the box's top-left.
  const Rect box = rectTransform().rect();
  // Layout y runs down and box y runs up, hence the subtraction for the top. At scale 2, bounds.x
  // of 3.5 floors to 3 pixels and puts the left edge 1.5 units into the box.
  const float left = box.xMin() + std::floor(layout.bounds.x) / scale;
  const float top = box.yMax() - std::floor(layout.bounds.y) / scale;
  const Rect quad{left, top - static_cast<float>(texture_->height) / scale,
                  static_cast<float>(texture_->width) / scale,
                  static_cast<float>(texture_->height) / scale};
  std::vector<UiVertex> triangles;
  ImageGeometry::Simple(quad, triangles);
  Emit(ctx, texture_, triangles, c, true, quad.min());
}

}  // namespace engine
