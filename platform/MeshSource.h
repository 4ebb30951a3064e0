#pragma once
#include <memory>

#include "platform/Mesh.h"

namespace engine {

// A component that holds a mesh (a mesh filter); mesh colliders on the same object use it.
struct MeshSource {
  virtual ~MeshSource() = default;
  virtual std::shared_ptr<const Mesh> GetSharedMesh() const = 0;
};

}  // namespace engine
