#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace engine {

// Geometry on the CPU side. The renderer uploads it when a GL context exists and uploads it
// again whenever `version` changes; physics reads the same data for mesh colliders.
struct Mesh {
  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<Color> colors;      // empty: no vertex colours
  std::vector<uint32_t> indices;  // triangles, three per face
  uint64_t version = 1;

  void MarkChanged() { ++version; }
  Vector3 BoundsMin() const;
  Vector3 BoundsMax() const;
};

}  // namespace engine
