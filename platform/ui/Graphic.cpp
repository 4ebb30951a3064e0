/*
 * Gives drawn UI elements their shared groundwork: a box, a hit test, a raster scale and the step
 * from local triangles to the screen's draw list. A subclass's Draw measures its matrix with
 * PixelScale, may steady the result through RasterScale, and passes its triangles to Emit. Hit
 * testing goes the other way, from screen pixels back into the element's space.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace engine {

float RasterScale::Choose(float needed) {
  // The negated test also catches NaN; such input leaves the stored state alone.
  if (!(needed > 0)) return rastered_ > 0 ? rastered_ : 1.0f;
  const float ratio = rastered_ > 0 ? needed / rastered_ : 0;
  // With a raster at 1.0, a first request for 1.1 keeps 1.0, and a second 1.1 in a row switches to
  // it; 1.3 switches at once. The ratio of 0 before any raster forces the first one.
  if (ratio < 0.8f || ratio > 1.25f || (needed == last_ && needed != rastered_)) rastered_ = needed;
  last_ = needed;
  return rastered_;
}

void Graphic::Awake() {
  rectTransform();
}

void Graphic::OnEnable() {
  // A button made in code may get its face after itself: it takes this one.
  gameObject().ForEachComponent<Button>([&](Button& b) {
    if (!b.targetGraphic()) b.UpdateTransition(GroupStateOf(gameObject()).interactable);
  });
}

RectTransform& Graphic::rectTransform() {
  if (auto* r = GetComponent<RectTransform>()) return *r;
  return gameObject().AddComponent<RectTransform>();
}

bool Graphic::ContainsScreenPoint(const Vector2& screen) {
  const Matrix4 toLocal = transform().worldToLocalMatrix();
  const Vector4 p = toLocal * Vector4(screen.x, screen.y, 0, 1);
  const Vector4 q = toLocal * Vector4(screen.x, screen.y, 1, 1);
  // The screen is the plane z = 0 seen straight on; follow the view ray to the element's plane.
  Vector3 local(p);
  const Vector3 dir = Vector3(q) - Vector3(p);
  // Solves p + dir * t for z = 0. A ray parallel to the plane has no such point, so the division
  // is skipped.
  if (std::abs(dir.z) > 1e-6f) local -= dir * (local.z / dir.z);
  return rectTransform().rect().Contains(Vector2(local.x, local.y));
}

float Graphic::PixelScale(const Matrix4& m) {
  const float sx = std::hypot(m[0][0], m[0][1]);
  const float sy = std::hypot(m[1][0], m[1][1]);
  // The larger axis wins, so a stretched element has enough pixels in both directions.
  return std::max(sx, sy);
}

void Graphic::Emit(const GraphicDrawContext& ctx, std::shared_ptr<const Texture> texture,
                   std::span<const UiVertex> triangles, const Color& color, bool snap,
                   const Vector2& anchor) {
  if (triangles.empty()) return;
  Vector2 shift(0);
  if (snap) {
    const Vector4 a = ctx.toScreen * Vector4(anchor.x, anchor.y, 0, 1);
    // An anchor landing at x = 10.3 gives a shift of -0.3, added to every vertex alike so the
    // shape is not distorted.
    shift = Vector2(std::round(a.x) - a.x, std::round(a.y) - a.y);
  }
  std::vector<Vertex2D> out;
  out.reserve(triangles.size());
  for (const UiVertex& v : triangles) {
    const Vector4 p = ctx.toScreen * Vector4(v.position.x, v.position.y, 0, 1);
    out.push_back({Vector2(p.x, p.y) + shift, v.uv, color});
  }
  ctx.list.Triangles(std::move(texture), out);
}

}  // namespace engine
