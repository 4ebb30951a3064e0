#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextLayout.h"

namespace engine {

// Display is the game's rounded title face, for headings and numbers; the others are DejaVu Sans.
enum class FontStyle { Normal, Bold, Display };
template <>
struct EnumNames<FontStyle> {
  static constexpr std::array names{"Normal", "Bold", "Display"};
};

// A rich-text label: DejaVu Sans (regular or bold) or the display face at a size in canvas units,
// aligned in its box, wrapping at spaces, optionally shrunk or grown to fit (auto size). The text
// may carry <b>, <color=#rrggbb>, <size=N> and <sprite=N>, which draws picture N of `sprites` (0:
// the coin) inline at the line's height. The text is drawn into a picture only when the label is
// drawn and again only after the text, its look or its pixel size changed.
class Label : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void SetText(const std::string& text) { text_ = text; }
  float fontSize() const { return fontSize_; }
  void SetFontSize(float size) { fontSize_ = size; }
  FontStyle fontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle style) { fontStyle_ = style; }
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) { alignment_ = a; }
  bool enableWordWrapping() const { return wordWrap_; }
  void SetEnableWordWrapping(bool v) { wordWrap_ = v; }
  bool enableAutoSizing() const { return autoSize_; }
  void SetEnableAutoSizing(bool v) { autoSize_ = v; }
  float fontSizeMin() const { return sizeMin_; }
  void SetFontSizeMin(float v) { sizeMin_ = v; }
  float fontSizeMax() const { return sizeMax_; }
  void SetFontSizeMax(float v) { sizeMax_ = v; }
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float v) { lineSpacing_ = v; }
  bool richText() const { return richText_; }
  void SetRichText(bool v) { richText_ = v; }
  // Pictures for <sprite=N>; when empty, the game's default list (0: "coin").
  const std::vector<Sprite>& sprites() const { return sprites_; }
  void SetSprites(std::vector<Sprite> s) { sprites_ = std::move(s); }

  // Size of the text on one line (width) and wrapped in the box's width (height), in canvas
  // units. These measure with the fonts but draw nothing.
  float preferredWidth();
  float preferredHeight();
  // The text placed in the box at the canvas's pixel scale (or the scale given).
  const TextLayoutResult& Layout(float pixelScale = 0);
  // The text's picture as last drawn (null before the first draw).
  const std::shared_ptr<const Texture>& texture() const { return texture_; }

  void Draw(const GraphicDrawContext& ctx) override;

  template <class F>
  static void Fields(F& f) {
    Graphic::Fields(f);
    f.Field("text", &Label::text_);
    f.Field("fontSize", &Label::fontSize_);
    f.Field("fontStyle", &Label::fontStyle_);
    f.Field("alignment", &Label::alignment_);
    f.Field("enableWordWrapping", &Label::wordWrap_);
    f.Field("enableAutoSizing", &Label::autoSize_);
    f.Field("fontSizeMin", &Label::sizeMin_);
    f.Field("fontSizeMax", &Label::sizeMax_);
    f.Field("lineSpacing", &Label::lineSpacing_);
    f.Field("richText", &Label::richText_);
    f.Field("sprites", &Label::sprites_);
  }

 private:
  struct Key {
    std::string text;
    TextSettings settings;
    bool richText = true;
    float scale = 0;
    Vector2 box{0, 0};
    bool operator==(const Key& o) const;
  };
  Key CurrentKey(float scale);
  float CanvasPixelScale();
  const SpriteAsset* SpriteAt(int index);

  std::string text_;
  float fontSize_ = 36;
  FontStyle fontStyle_ = FontStyle::Normal;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool wordWrap_ = true;
  bool autoSize_ = false;
  float sizeMin_ = 18;
  float sizeMax_ = 72;
  float lineSpacing_ = 0;
  bool richText_ = true;
  std::vector<Sprite> sprites_;

  Key layoutKey_;
  bool hasLayout_ = false;
  TextLayoutResult layout_;
  Key textureKey_;
  std::shared_ptr<const Texture> texture_;
  RasterScale raster_;
};

}  // namespace engine
