#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/DrawList2D.h"
#include "platform/GameObject.h"  // DrawList2D.h needs it complete
#include "platform/Math.h"
#include "platform/ui/FontCache.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RichText.h"

namespace engine {

class SpriteAsset;

struct TextSettings {
  float fontSize = 36;  // canvas units
  bool bold = false;
  // Drawn in the rounded display face (titles, numbers); <b> runs stay in it.
  bool display = false;
  Color color{1, 1, 1, 1};
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = true;
  bool autoSize = false;
  float sizeMin = 18;
  float sizeMax = 72;
  float lineSpacing = 0;  // extra canvas units between lines
};

// Lines of text placed in a box, in pixels: x to the right and y downwards from the box's
// top-left corner.
struct TextLayoutResult {
  struct Piece {
    std::string text;
    FontFace face = FontFace::Regular;
    int pixelSize = 0;
    Color color{1, 1, 1, 1};
    float x = 0;
    float baseline = 0;
    float width = 0;
  };
  struct SpriteBox {
    int index = -1;
    float x = 0;
    float y = 0;  // top
    float size = 0;
  };
  std::vector<Piece> pieces;
  std::vector<SpriteBox> sprites;
  int lineCount = 0;
  Rect bounds;         // what the lines cover: x, y (top), width, height
  float fontSize = 0;  // canvas units, after auto-sizing
  bool fontsMissing = false;
};

// Measures and places the runs in a box of `boxPixels`, at `pixelScale` pixels per unit.
// Words wrap at spaces (a word longer than a line is cut between letters) when word wrap is
// on; explicit breaks always start a new line.
TextLayoutResult LayoutText(const std::vector<RichTextRun>& runs, const TextSettings& settings,
                            float pixelScale, const Vector2& boxPixels);

// Draws a layout into a picture covering its bounds; inline sprites come from `sprites`.
std::shared_ptr<Texture> RasterizeText(const TextLayoutResult& layout,
                                       const std::function<const SpriteAsset*(int index)>& sprites);

}  // namespace engine
