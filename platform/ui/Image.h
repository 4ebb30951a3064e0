#pragma once
#include "platform/ui/Graphic.h"
#include "platform/ui/ImageGeometry.h"
#include "platform/ui/Sprite.h"

namespace engine {

// A picture (or a plain colour when it has none) filling the element's box: stretched
// (simple), nine-sliced so rounded corners keep their radius at any size (sliced), or partly
// uncovered by a fill amount (filled).
class Image : public Graphic {
 public:
  const Sprite& sprite() const { return sprite_; }
  void SetSprite(const Sprite& s) { sprite_ = s; }
  ImageType type() const { return type_; }
  void SetType(ImageType t) { type_ = t; }
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin) { fillOrigin_ = origin; }
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool v) { fillClockwise_ = v; }
  bool fillCenter() const { return fillCenter_; }
  void SetFillCenter(bool v) { fillCenter_ = v; }
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool v) { preserveAspect_ = v; }
  // Larger values make a sliced picture's corners smaller.
  float pixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
  void SetPixelsPerUnitMultiplier(float v) { pixelsPerUnitMultiplier_ = v; }

  // Sizes the box to the picture's natural size.
  void SetNativeSize();
  // The triangles of the image in its own space, with the pixel size of the picture they
  // show (zero when plain colour); `pixelScale` is pixels per unit.
  void BuildGeometry(float pixelScale, std::vector<UiVertex>& out, int& textureWidth,
                     int& textureHeight) const;
  void Draw(const GraphicDrawContext& ctx) override;

  template <class F>
  static void Fields(F& f) {
    Graphic::Fields(f);
    f.Field("sprite", &Image::sprite_);
    f.Field("imageType", &Image::type_);  // "type" names the component
    f.Field("fillAmount", &Image::fillAmount_);
    f.Field("fillMethod", &Image::fillMethod_);
    f.Field("fillOrigin", &Image::fillOrigin_);
    f.Field("fillClockwise", &Image::fillClockwise_);
    f.Field("fillCenter", &Image::fillCenter_);
    f.Field("preserveAspect", &Image::preserveAspect_);
    f.Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier_);
  }

 private:
  Sprite sprite_;
  ImageType type_ = ImageType::Simple;
  float fillAmount_ = 1;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool fillCenter_ = true;
  bool preserveAspect_ = false;
  float pixelsPerUnitMultiplier_ = 1;
  RasterScale raster_;
};

}  // namespace engine
