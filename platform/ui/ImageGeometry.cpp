/*
 * Builds and trims the triangle lists behind images, with positions in the element's space (y up)
 * and picture coordinates running top down. The shape builders append to the caller's vector,
 * whereas ClipQuads replaces its contents. Sliced output can go on to ClipQuads, which depends on
 * the six-vertex groups that Quad writes. Nothing is stored between calls.
 */
#include "platform/ui/ImageGeometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::ImageGeometry {

namespace {
constexpr float kPi = 3.14159265358979f;

// A point given as fractions of the box (y up) with the matching picture coordinates.
UiVertex At(const Rect& box, float fx, float fy) {
  return {Vector2(box.x + box.width * fx, box.y + box.height * fy), Vector2(fx, 1 - fy)};
}

void Quad(std::vector<UiVertex>& out, const UiVertex& bl, const UiVertex& tl, const UiVertex& tr,
          const UiVertex& br) {
  // Two triangles sharing the diagonal from bottom left to top right; ClipQuads steps through the
  // list in these groups of six.
  out.insert(out.end(), {bl, tl, tr, bl, tr, br});
}

// The point where a ray from the box's centre at `angle` (radians, 0 = right, counter-clockwise,
// measured in the unit square so that the corners lie at 45 degrees) leaves the square [-1, 1]².
Vector2 SquareEdge(float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  // Stretches the unit direction until its larger component is 1: 45 degrees gives (1, 1) and 0
  // gives (1, 0). Sine and cosine are not both near zero, so the division holds; the clamp below
  // trims rounding error.
  const float k = 1.0f / std::max(std::abs(c), std::abs(s));
  return Vector2(std::clamp(c * k, -1.0f, 1.0f), std::clamp(s * k, -1.0f, 1.0f));
}
}  // namespace

void Simple(const Rect& box, std::vector<UiVertex>& out) {
  Quad(out, At(box, 0, 0), At(box, 0, 1), At(box, 1, 1), At(box, 1, 0));
}

void Sliced(const Rect& box, const Vector4& border, const Vector4& uvBorder, bool fillCenter,
            std::vector<UiVertex>& out) {
  // border: x left, y bottom, z right, w top.
  float left = border.x;
  float right = border.z;
  float bottom = border.y;
  float top = border.w;
  // Borders wider than the box shrink in proportion: 20 + 20 in a box of 30 gives k = 0.75 and 15
  // on each side. The middle column is then empty and is skipped below.
  if (left + right > box.width && left + right > 0) {
    const float k = box.width / (left + right);
    left *= k;
    right *= k;
  }
  if (bottom + top > box.height && bottom + top > 0) {
    const float k = box.height / (bottom + top);
    bottom *= k;
    top *= k;
  }
  const float xs[4] = {box.xMin(), box.xMin() + left, box.xMax() - right, box.xMax()};
  const float ys[4] = {box.yMin(), box.yMin() + bottom, box.yMax() - top, box.yMax()};
  // The picture's cuts stay where they are even when the borders were shrunk, so a squeezed corner
  // still shows its whole part of the picture.
  const float us[4] = {0, uvBorder.x, 1 - uvBorder.z, 1};
  const float vs[4] = {1, 1 - uvBorder.y, uvBorder.w, 0};  // picture rows run top down
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      const auto v = [&](int a, int b) {
        return UiVertex{Vector2(xs[a], ys[b]), Vector2(us[a], vs[b])};
      };
      Quad(out, v(i, j), v(i, j + 1), v(i + 1, j + 1), v(i + 1, j));
    }
  }
}

void Filled(const Rect& box, FillMethod method, int origin, bool clockwise, float amount,
            std::vector<UiVertex>& out) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0) return;
  switch (method) {
    case FillMethod::Horizontal: {
      // Origin 1 fills from the far end: an amount of 0.25 covers 0.75 to 1. The picture is
      // uncovered rather than squeezed, because At derives both position and picture coordinates
      // from the same fractions.
      const float a = origin == 1 ? 1 - amount : 0;
      const float b = origin == 1 ? 1 : amount;
      Quad(out, At(box, a, 0), At(box, a, 1), At(box, b, 1), At(box, b, 0));
      return;
    }
    case FillMethod::Vertical: {
      const float a = origin == 1 ? 1 - amount : 0;
      const float b = origin == 1 ? 1 : amount;
      Quad(out, At(box, 0, a), At(box, 0, b), At(box, 1, b), At(box, 1, a));
      return;
    }
    case FillMethod::Radial360: {
      static constexpr float kStart[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
      const float start = kStart[std::clamp(origin, 0, 3)];
      const float sweep = 2 * kPi * amount * (clockwise ? -1.0f : 1.0f);
      // The outline follows the square's edge; its corners must be kept as points.
      const float step = clockwise ? -1.0f : 1.0f;
      std::vector<std::pair<float, Vector2>> corners;
      // Tries corner angles over several turns, enough for a full sweep either way from each
      // start; t is the angle travelled from the start to the corner. From the top, clockwise by a
      // half, the corners at 45 and -45 degrees are kept with t of 45 and 135 degrees, which makes
      // three triangles.
      for (int k = -8; k <= 8; ++k) {
        const float corner = kPi / 4 + static_cast<float>(k) * kPi / 2;
        const float t = (corner - start) * step;
        // The margins drop a corner that coincides with an end of the sweep, such as the one an
        // amount of 0.125 stops at; it would add a triangle without area.
        if (t > 1e-5f && t < std::abs(sweep) - 1e-5f) corners.emplace_back(t, SquareEdge(corner));
      }
      std::sort(corners.begin(), corners.end(),
                [](const auto& a, const auto& b) { return a.first < b.first; });
      std::vector<Vector2> rim{SquareEdge(start)};
      for (const auto& c : corners) rim.push_back(c.second);
      rim.push_back(SquareEdge(start + sweep));
      const UiVertex centre = At(box, 0.5f, 0.5f);
      for (size_t i = 0; i + 1 < rim.size(); ++i) {
        // Maps the square from -1..1 to the 0..1 fractions that At takes.
        const Vector2 p = rim[i] * 0.5f + Vector2(0.5f);
        const Vector2 q = rim[i + 1] * 0.5f + Vector2(0.5f);
        out.insert(out.end(), {centre, At(box, p.x, p.y), At(box, q.x, q.y)});
      }
      return;
    }
  }
}

// Keeps the part of each quad between lo and hi along one axis (0 for x, 1 for y). The quads must
// be aligned to the axes and come in groups of six vertices; a trailing incomplete group is
// dropped.
void ClipQuads(std::vector<UiVertex>& quads, int axis, float lo, float hi) {
  std::vector<UiVertex> out;
  out.reserve(quads.size());
  for (size_t q = 0; q + 5 < quads.size(); q += 6) {
    float a = quads[q].position[axis];
    float b = a;
    for (size_t k = q; k < q + 6; ++k) {
      a = std::min(a, quads[k].position[axis]);
      b = std::max(b, quads[k].position[axis]);
    }
    const float from = std::max(a, lo);
    const float to = std::min(b, hi);
    // Drops quads outside the range or cut down to nothing, which also leaves only quads with a
    // positive span below.
    if (to - from <= 1e-6f) continue;
    // Each vertex sits on one of the quad's two sides along the axis; move it to the cut.
    const float span = b - a;
    float uvA = 0;
    float uvB = 0;
    for (size_t k = q; k < q + 6; ++k) {
      // Exact comparison works because a and b were copied from these same vertices.
      if (quads[k].position[axis] == a) uvA = quads[k].uv[axis];
      if (quads[k].position[axis] == b) uvB = quads[k].uv[axis];
    }
    for (size_t k = q; k < q + 6; ++k) {
      UiVertex v = quads[k];
      const float p = v.position[axis] == a ? from : to;
      v.position[axis] = p;
      // Interpolates the picture coordinate at the cut: a quad from 0 to 100 showing 0 to 1 and
      // cut at 25 ends at 0.25, so the picture is cropped and not squashed.
      v.uv[axis] = span > 0 ? uvA + (uvB - uvA) * (p - a) / span : uvA;
      out.push_back(v);
    }
  }
  quads.swap(out);
}

Rect FitAspect(const Rect& box, float aspect) {
  // An unusable aspect, NaN included, or an empty box comes back unchanged.
  if (!(aspect > 0) || box.width <= 0 || box.height <= 0) return box;
  Rect r = box;
  if (box.width / box.height > aspect) {
    // A box too wide keeps its height and is centred across: 200 by 100 with aspect 1 becomes 100
    // by 100, moved 50 to the right.
    r.width = box.height * aspect;
    r.x = box.x + (box.width - r.width) * 0.5f;
  } else {
    r.height = box.width / aspect;
    r.y = box.y + (box.height - r.height) * 0.5f;
  }
  return r;
}

float Area(const std::vector<UiVertex>& triangles) {
  float area = 0;
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const Vector2 a = triangles[i].position;
    const Vector2 b = triangles[i + 1].position;
    const Vector2 c = triangles[i + 2].position;
    // Half the cross product of two sides; the absolute value makes the winding irrelevant, and
    // overlapping triangles count separately.
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

}  // namespace engine::ImageGeometry
