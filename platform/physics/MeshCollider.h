#pragma once
#include <memory>

#include "platform/Mesh.h"
#include "platform/physics/Collider.h"

namespace engine {

// A triangle mesh: the one given to SetMesh, else the mesh of a sibling component that is a
// MeshSource (a mesh filter), read when the body is built. A mesh on a dynamic body, or one
// marked convex, collides as its convex hull.
class MeshCollider final : public Collider {
 public:
  // The mesh in use: the one set, else the sibling source's; null when there is none.
  std::shared_ptr<const Mesh> sharedMesh() const;
  void SetMesh(std::shared_ptr<const Mesh> mesh);
  bool convex() const { return convex_; }
  void SetConvex(bool convex);

  template <class F>
  static void Fields(F& f) {
    Collider::Fields(f);
    f.Field("convex", &MeshCollider::convex_);
  }

 private:
  std::shared_ptr<const Mesh> mesh_;
  bool convex_ = false;
};

}  // namespace engine
