/*
 * Turns two sized points into a flat strip mesh and hands it to the object's MeshFilter. Awake
 * creates the mesh once; after that the setters store their value and call Rebuild, which rewrites
 * the same Mesh object, so the filter need not be told. Points are kept in local space, and
 * world-space arguments are converted on the way in and out.
 */
#include "platform/render/LineStrip.h"

#include <cmath>

#include "platform/FieldReader.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshGenerator.h"

namespace engine {

void LineStrip::CheckData(ReadContext& ctx) const {
  if (points_.size() != 2) {
    FieldScope scope(ctx, "points");
    ctx.Fail("a line strip runs between exactly two points");
  }
  for (size_t i = 0; i < points_.size(); ++i) {
    // Negated so that NaN, which fails every comparison, is refused as well.
    if (!(points_[i].size >= 0)) {
      FieldScope scope(ctx, "points");
      FieldScope item(ctx, "[" + std::to_string(i) + "]");
      FieldScope size(ctx, "size");
      ctx.Fail("expected a size of 0 or more");
    }
  }
  if (!(width_ >= 0)) {
    FieldScope scope(ctx, "width");
    ctx.Fail("expected a width of 0 or more");
  }
}

void LineStrip::Awake() {
  if (!mesh_) {
    mesh_ = std::make_shared<Mesh>();
    mesh_->name = "strip";
  }
  MeshFilter* filter = GetComponent<MeshFilter>();
  if (!filter) filter = &gameObject().AddComponent<MeshFilter>();
  filter->SetSharedMesh(mesh_);
  Rebuild();
}

LinePoint* LineStrip::At(int index) {
  if (index < 0 || index >= pointCount()) {
    Log::Error("LineStrip on '" + gameObject().name + "': no point " + std::to_string(index));
    return nullptr;
  }
  return &points_[static_cast<size_t>(index)];
}

// Averages the absolute x and y scale: a scale of (2, 4, 1) gives 3. A scale near zero gives 1,
// because SetPointSize divides by the result.
float LineStrip::WorldScale() const {
  const Vector3 s = transform().lossyScale();
  const float k = (std::abs(s.x) + std::abs(s.y)) * 0.5f;
  return k > 1e-9f ? k : 1.0f;
}

Vector3 LineStrip::GetPosition(int index, Space space) const {
  if (index < 0 || index >= pointCount()) return Vector3(0);
  const Vector3 p = points_[static_cast<size_t>(index)].position;
  return space == Space::World ? transform().TransformPoint(p) : p;
}

float LineStrip::GetPointSize(int index, Space space) const {
  if (index < 0 || index >= pointCount()) return 0;
  const float s = points_[static_cast<size_t>(index)].size;
  return space == Space::World ? s * WorldScale() : s;
}

// At logs a bad index and returns null, and the strip is left as it was; the getters return zero
// for one without logging.
void LineStrip::SetPoint(int index, const Vector3& position, Space space) {
  LinePoint* p = At(index);
  if (!p) return;
  *p = LinePoint{};
  p->position = space == Space::World ? transform().InverseTransformPoint(position) : position;
  Rebuild();
}

void LineStrip::SetPosition(int index, const Vector3& position, Space space) {
  LinePoint* p = At(index);
  if (!p) return;
  p->position = space == Space::World ? transform().InverseTransformPoint(position) : position;
  Rebuild();
}

void LineStrip::SetPointSize(int index, float size, Space space) {
  LinePoint* p = At(index);
  if (!p) return;
  // With a world scale of 3, a world size of 6 is stored as 2, and GetPointSize in world space
  // gives 6 again.
  p->size = space == Space::World ? size / WorldScale() : size;
  Rebuild();
}

void LineStrip::SetUvScale(const Vector2& scale) {
  uvScale_ = scale;
  Rebuild();
}

void LineStrip::SetWidth(float width) {
  width_ = width;
  Rebuild();
}

void LineStrip::Rebuild() {
  if (!mesh_ || points_.size() < 2) return;
  const LinePoint& a = points_.front();
  const LinePoint& b = points_.back();
  MeshGenerator::StripInto(*mesh_, a.position, b.position, a.size * width_, b.size * width_,
                           uvScale_);
}

}  // namespace engine
