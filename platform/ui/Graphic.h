#pragma once
#include <memory>
#include <span>

#include "platform/Component.h"
#include "platform/GameObject.h"  // DrawList2D.h needs it complete
#include "platform/Math.h"
#include "platform/render/DrawList2D.h"
#include "platform/ui/ImageGeometry.h"

namespace engine {

class RectTransform;

// What a graphic needs to draw itself.
struct GraphicDrawContext {
  DrawList2D& list;
  Matrix4 toScreen;  // the element's local-to-world matrix: world space is screen pixels
  float alpha = 1;   // the canvas groups' combined alpha
};

// Picks the pixel scale a graphic is rasterised at. While the scale keeps changing (a scale
// tween) the last raster is reused within a margin; once it settles the raster is redone at
// the exact scale.
class RasterScale {
 public:
  float Choose(float needed);

 private:
  float rastered_ = 0;
  float last_ = 0;
};

// Base of the drawn UI elements: a colour, whether it takes presses, and how it draws.
class Graphic : public Component {
 public:
  bool WantsFrameUpdates() const override { return false; }
  void Awake() override;
  void OnEnable() override;

  const Color& color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool v) { raycastTarget_ = v; }
  // Multiplied over the colour when drawn; a button's colour transition sets it.
  const Color& tint() const { return tint_; }
  void SetTint(const Color& c) { tint_ = c; }

  // The element's box (added with its defaults when the object has none).
  RectTransform& rectTransform();
  // Whether a point in screen pixels falls inside the element's box.
  bool ContainsScreenPoint(const Vector2& screen);

  virtual void Draw(const GraphicDrawContext& ctx) = 0;

  template <class F>
  static void Fields(F& f) {
    f.Field("color", &Graphic::color_);
    f.Field("raycastTarget", &Graphic::raycastTarget_);
  }

 protected:
  // Adds triangles given in the element's space; `snap` moves them so that `anchor` lands on
  // a whole pixel (crisp rasters when the element is not rotated).
  static void Emit(const GraphicDrawContext& ctx, std::shared_ptr<const Texture> texture,
                   std::span<const UiVertex> triangles, const Color& color, bool snap,
                   const Vector2& anchor);
  // Pixels per unit of the element's own space.
  static float PixelScale(const Matrix4& toScreen);

  Color color_{1, 1, 1, 1};
  bool raycastTarget_ = true;
  Color tint_{1, 1, 1, 1};
};

}  // namespace engine
