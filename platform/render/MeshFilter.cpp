/*
 * Chooses the mesh an object holds, either looked up by name or extruded from the filter's own
 * points. Reading data and both name setters go through Resolve, which replaces the mesh only on
 * success. The owned_ flag tells whether the mesh is shared or a private copy, and mesh() makes
 * that copy when it is first asked for.
 */
#include "platform/render/MeshFilter.h"

#include <cmath>

#include "platform/FieldReader.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/MeshLibrary.h"

namespace engine {

// Clearing owned_ even for a mesh the caller made means that the next mesh() copies it.
void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  owned_ = false;
}

// Without any mesh it creates an empty one, so the result is not null. A later SetSharedMesh makes
// the filter shared again, and the next call copies once more.
const std::shared_ptr<Mesh>& MeshFilter::mesh() {
  if (!owned_) {
    mesh_ = mesh_ ? std::make_shared<Mesh>(*mesh_) : std::make_shared<Mesh>();
    if (!mesh_->name.empty()) mesh_->name += " (Instance)";
    // The copy is there to be changed, and the coarser forms are of the shape it had.
    mesh_->lods.clear();
    owned_ = true;
  }
  return mesh_;
}

// Works from the stored fields, so callers set those first. An empty name succeeds and leaves the
// current mesh alone; a failure leaves it alone too and reports through whichever of the two
// pointers is not null.
bool MeshFilter::Resolve(std::string* error, const char** field) {
  if (field) *field = "mesh";
  if (meshName_.empty()) return true;
  MeshLibrary::Spec spec;
  std::string why;
  if (!MeshLibrary::Parse(meshName_, spec, why)) {
    if (error) *error = why;
    return false;
  }
  if (spec.kind == MeshLibrary::Spec::Kind::Outline) {
    auto m = std::make_shared<Mesh>(MeshGenerator::Extrude(points_, depth_, &why, smoothAngle_));
    if (m->vertices.empty()) {
      // Extrude checks the points before the depth; name the field its message is about.
      if (field)
        *field = points_.size() >= 3 && !(depth_ > 0 && std::isfinite(depth_)) ? "depth" : "points";
      if (error) *error = why;
      return false;
    }
    m->version = 1;
    SetSharedMesh(std::move(m));
    return true;
  }
  try {
    // Get runs before SetSharedMesh, so if it throws the old mesh and its owned_ flag remain.
    SetSharedMesh(MeshLibrary::Get(meshName_));
  } catch (const DataError& e) {
    if (error) *error = e.what();
    return false;
  }
  return true;
}

void MeshFilter::ResolveData(ReadContext& ctx) {
  std::string error;
  const char* field = "mesh";
  if (!Resolve(&error, &field)) {
    FieldScope scope(ctx, field);
    ctx.Fail(error);
  }
}

// Resolve reads meshName_, so the new name is stored first and the old one put back on failure.
bool MeshFilter::SetMeshName(const std::string& name, std::string* error) {
  const std::string before = meshName_;
  meshName_ = name;
  if (Resolve(error, nullptr)) return true;
  meshName_ = before;
  return false;
}

// All three fields are put back together on failure, so they keep describing the mesh that is
// still held.
bool MeshFilter::SetOutline(std::vector<Vector2> points, float depth, std::string* error) {
  std::vector<Vector2> beforePoints = std::move(points_);
  const float beforeDepth = depth_;
  const std::string beforeName = meshName_;
  points_ = std::move(points);
  depth_ = depth;
  meshName_ = "outline";
  if (Resolve(error, nullptr)) return true;
  points_ = std::move(beforePoints);
  depth_ = beforeDepth;
  meshName_ = beforeName;
  return false;
}

}  // namespace engine
