/*
 * Draws a picture or a plain colour as textured triangles. Draw settles the colour and raster
 * scale, has BuildGeometry choose the shape and texture size, fetches a texture of that size from
 * the sprite's asset and emits the result. The raster scale is kept between draws, so a tween does
 * not ask for a new texture size at each step.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace engine {

namespace {
int Pixels(float units, float scale) {
  // The lower bound keeps a thin but visible box from asking for a texture of zero pixels.
  return std::clamp(static_cast<int>(std::lround(units * scale)), 1, 4096);
}
}  // namespace

void Image::SetFillAmount(float amount) {
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
  if (!sprite_) return;
  const Vector2 size = sprite_.asset()->size();
  if (size.x <= 0 || size.y <= 0) return;
  RectTransform& r = rectTransform();
  // Joining the anchors makes the size independent of the parent, so the size delta set next is
  // the whole size.
  r.SetAnchorMax(r.anchorMin());
  r.SetSizeDelta(size);
}

void Image::BuildGeometry(float scale, std::vector<UiVertex>& out, int& texW, int& texH) const {
  texW = 0;
  texH = 0;
  // rectTransform() may add a missing component and so is not const.
  auto* self = const_cast<Image*>(this);
  Rect box = self->rectTransform().rect();
  if (box.width <= 0 || box.height <= 0) return;
  const SpriteAsset* asset = sprite_.asset();
  const Vector2 natural = asset ? asset->size() : Vector2(0);
  const bool picture = natural.x > 0 && natural.y > 0;
  // A sliced picture is left out because its middle is meant to stretch to the box.
  if (picture && preserveAspect_ && type_ != ImageType::Sliced)
    box = ImageGeometry::FitAspect(box, natural.x / natural.y);

  // A straight fill of a sliced picture (a rounded bar) keeps the picture's corners.
  const bool straightFill = type_ == ImageType::Filled && fillMethod_ != FillMethod::Radial360;
  if ((type_ == ImageType::Sliced || straightFill) && picture) {
    const Vector4 border = asset->border();
    if (border != Vector4(0)) {
      // A multiplier of 2 turns a border of 20 into 10 units on screen; the floor avoids dividing
      // by zero. The texture fractions below use the unscaled border, as they refer to the picture
      // itself.
      const float k = 1.0f / std::max(pixelsPerUnitMultiplier_, 1e-3f);
      const Vector4 uv(border.x / natural.x, border.y / natural.y, border.z / natural.x,
                       border.w / natural.y);
      ImageGeometry::Sliced(box, border * k, uv, fillCenter_, out);
      // Slices the full box first and cuts it afterwards, so the corners keep their size as the
      // bar shrinks. For a bar 200 wide filled to 0.25, origin 1 keeps 150 to 200 and other
      // origins keep 0 to 50.
      if (straightFill) {
        const int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
        const float amount = std::clamp(fillAmount_, 0.0f, 1.0f);
        const float start = axis == 0 ? box.xMin() : box.yMin();
        const float length = axis == 0 ? box.width : box.height;
        if (fillOrigin_ == 1) {
          ImageGeometry::ClipQuads(out, axis, start + length * (1 - amount), start + length);
        } else {
          ImageGeometry::ClipQuads(out, axis, start, start + length * amount);
        }
      }
      // Drawn at the screen's resolution of the corners, so they stay sharp.
      texW = Pixels(natural.x * k, scale);
      texH = Pixels(natural.y * k, scale);
      return;
    }
  }
  // Sliced pictures without a border also get here and are drawn stretched.
  if (type_ == ImageType::Filled) {
    ImageGeometry::Filled(box, fillMethod_, fillOrigin_, fillClockwise_, fillAmount_, out);
  } else {
    ImageGeometry::Simple(box, out);
  }
  if (picture) {
    texW = Pixels(box.width, scale);
    texH = Pixels(box.height, scale);
  }
}

void Image::Draw(const GraphicDrawContext& ctx) {
  Color c = color_ * tint_;
  c.w *= ctx.alpha;
  // A fully transparent image stops before any geometry or texture is made.
  if (c.w <= 0) return;
  const SpriteAsset* asset = sprite_.asset();
  if (asset && !asset->document()) return;  // a broken picture draws nothing (it was logged)
  const float scale = raster_.Choose(PixelScale(ctx.toScreen));
  std::vector<UiVertex> triangles;
  int texW = 0;
  int texH = 0;
  BuildGeometry(scale, triangles, texW, texH);
  if (triangles.empty()) return;
  std::shared_ptr<const Texture> texture;
  // A texture width of zero means plain colour, and the triangles then go out with a null texture.
  if (asset && texW > 0) {
    texture = asset->TextureOfSize(texW, texH);
    if (!texture) return;
  }
  const Rect box = rectTransform().rect();
  Emit(ctx, std::move(texture), triangles, c, true, box.min());
}

}  // namespace engine
