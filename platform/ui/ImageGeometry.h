#pragma once
#include <array>
#include <vector>

#include "platform/Fields.h"
#include "platform/Math.h"
#include "platform/ui/Rect.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
template <>
struct EnumNames<ImageType> {
  static constexpr std::array names{"Simple", "Sliced", "Filled"};
};
template <>
struct EnumNames<FillMethod> {
  static constexpr std::array names{"Horizontal", "Vertical", "Radial360"};
};
// Fill origins: horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 0 bottom,
// 1 right, 2 top, 3 left.

// A corner of an image triangle in the element's own space; uv (0, 0) is the picture's
// top-left corner.
struct UiVertex {
  Vector2 position;
  Vector2 uv;
};

// The shapes an image draws, as triangles (three vertices each).
namespace ImageGeometry {
// The whole box showing the whole picture.
void Simple(const Rect& box, std::vector<UiVertex>& out);
// Nine pieces: the corners keep their size (`border`: left, bottom, right, top, in the box's
// units; shrunk in proportion when the box is smaller than two borders), the edges stretch
// along one axis and the centre along both. `uvBorder` gives the same border as fractions of
// the picture.
void Sliced(const Rect& box, const Vector4& border, const Vector4& uvBorder, bool fillCenter,
            std::vector<UiVertex>& out);
// The part of the box that a fill amount from 0 to 1 uncovers.
void Filled(const Rect& box, FillMethod method, int origin, bool clockwise, float amount,
            std::vector<UiVertex>& out);
// Cuts axis-aligned quads (six vertices each, as the functions above make them) to the band
// lo..hi along an axis (0: x, 1: y), keeping each picture coordinate at its place.
void ClipQuads(std::vector<UiVertex>& quads, int axis, float lo, float hi);
// The largest box of the given aspect (width over height) centred in `box`.
Rect FitAspect(const Rect& box, float aspect);
// The area covered by a list of triangles (for checks).
float Area(const std::vector<UiVertex>& triangles);
}  // namespace ImageGeometry

}  // namespace engine
