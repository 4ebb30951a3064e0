/*
 * Looks the mesh up on every call and announces changes through ShapeChanged.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/GameObject.h"
#include "platform/MeshSource.h"

namespace engine {

std::shared_ptr<const Mesh> MeshCollider::sharedMesh() const {
  if (mesh_) return mesh_;
  for (const auto& c : gameObject().components()) {
    if (const auto* source = dynamic_cast<const MeshSource*>(c.get())) {
      // A source without a mesh is passed over, so a later sibling can supply one.
      if (auto mesh = source->GetSharedMesh()) return mesh;
    }
  }
  return nullptr;
}

// Null removes the override, so sharedMesh falls back to the siblings.
void MeshCollider::SetMesh(std::shared_ptr<const Mesh> mesh) {
  mesh_ = std::move(mesh);
  ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
  if (convex == convex_) return;
  convex_ = convex;
  ShapeChanged();
}

}  // namespace engine
