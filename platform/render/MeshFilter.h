#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Mesh.h"
#include "platform/MeshSource.h"

namespace engine {

// Holds the mesh an object draws (and a mesh collider may use). In data, "mesh" names it (see
// MeshLibrary); "outline" extrudes the filter's own "points" (x, y) by "depth" along z.
class MeshFilter : public Component, public MeshSource {
 public:
  bool WantsFrameUpdates() const override { return false; }

  // The mesh as named, shared with every other filter that names it; after mesh() has been
  // called this is the filter's own copy.
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);
  // The filter's own copy, made from the shared mesh the first time it is asked for, so that
  // changing it changes this object only.
  const std::shared_ptr<Mesh>& mesh();
  // Same as SetSharedMesh: the next mesh() copies it.
  void SetMesh(std::shared_ptr<Mesh> mesh) { SetSharedMesh(std::move(mesh)); }
  bool ownsMesh() const { return owned_; }

  std::shared_ptr<const Mesh> GetSharedMesh() const override { return mesh_; }

  const std::string& meshName() const { return meshName_; }
  const std::vector<Vector2>& points() const { return points_; }
  float depth() const { return depth_; }
  // Sets the named mesh (as data would); false, with the reason in `error`, when it names none.
  bool SetMeshName(const std::string& name, std::string* error = nullptr);
  // Builds the outline mesh from points and depth.
  bool SetOutline(std::vector<Vector2> points, float depth, std::string* error = nullptr);

  template <class F>
  static void Fields(F& f) {
    f.Field("points", &MeshFilter::points_);
    f.Field("depth", &MeshFilter::depth_);
    f.Field("smoothAngle", &MeshFilter::smoothAngle_);
    f.Field("mesh", &MeshFilter::meshName_);
    // Reading data (not listing methods): build the mesh now so a bad name fails the load and
    // names its field.
    if constexpr (requires { f.obj.ResolveData(f.ctx); }) f.obj.ResolveData(f.ctx);
  }
  void ResolveData(ReadContext& ctx);

 private:
  bool Resolve(std::string* error, const char** field);

  std::shared_ptr<Mesh> mesh_;
  bool owned_ = false;
  std::string meshName_;
  std::vector<Vector2> points_;
  float depth_ = 0.2f;
  float smoothAngle_ = 30.0f;
};

}  // namespace engine
