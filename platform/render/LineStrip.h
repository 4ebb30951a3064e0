#pragma once
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Mesh.h"
#include "platform/render/Space.h"

namespace engine {

class MeshFilter;

struct LinePoint {
  Vector3 position{0, 0, 0};  // in the strip object's space
  float size = 1;             // the strip's width at this point (times `width`)
  template <class F>
  static void Fields(F& f) {
    f.Field("position", &LinePoint::position);
    f.Field("size", &LinePoint::size);
  }
};

// A flat strip along a two-point path, facing the camera (its front faces local -z). The
// point sizes give its width; the texture repeats uvScale.x times across and uvScale.y times
// along it. It writes its mesh into the object's MeshFilter (adding one if there is none),
// which the MeshRenderer draws with its material's colour, and rebuilds it whenever a point,
// size or the UV scale changes.
class LineStrip : public Component {
 public:
  bool WantsFrameUpdates() const override { return false; }
  void Awake() override;

  int pointCount() const { return static_cast<int>(points_.size()); }
  const std::vector<LinePoint>& points() const { return points_; }
  Vector3 GetPosition(int index, Space space = Space::Self) const;
  float GetPointSize(int index, Space space = Space::Self) const;
  // Replaces a point with a new one at `position` that keeps nothing of the old one: its size
  // goes back to 1.
  void SetPoint(int index, const Vector3& position, Space space = Space::Self);
  // Moves a point and keeps its size.
  void SetPosition(int index, const Vector3& position, Space space = Space::Self);
  void SetPointSize(int index, float size, Space space = Space::Self);
  const Vector2& uvScale() const { return uvScale_; }
  void SetUvScale(const Vector2& scale);
  float width() const { return width_; }
  void SetWidth(float width);

  // The generated strip (null until the component is created).
  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  // Rebuilds the mesh now; the setters call it.
  void Rebuild();

  template <class F>
  static void Fields(F& f) {
    f.Field("points", &LineStrip::points_);
    f.Field("uvScale", &LineStrip::uvScale_);
    f.Field("width", &LineStrip::width_);
    if constexpr (requires { f.obj.CheckData(f.ctx); }) f.obj.CheckData(f.ctx);
  }
  void CheckData(ReadContext& ctx) const;

 private:
  LinePoint* At(int index);
  float WorldScale() const;

  std::vector<LinePoint> points_{{Vector3(-0.5f, 0, 0), 1.0f}, {Vector3(0.5f, 0, 0), 1.0f}};
  Vector2 uvScale_{1, 1};
  float width_ = 1;
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
