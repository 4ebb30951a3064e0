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
  // Coarser forms of the same shape, coarsest first, each with the most pixels a unit of the
  // mesh may span on the screen for it to still draw as round as this one. A software
  // rasterizer pays for every triangle, and a ball a few dozen pixels across needs far fewer
  // than one that fills the screen.
  struct Lod {
    float maxPixelsPerUnit = 0;
    std::shared_ptr<const Mesh> mesh;
  };
  std::vector<Lod> lods;

  void MarkChanged() { ++version; }
  Vector3 BoundsMin() const;
  Vector3 BoundsMax() const;
};

}  // namespace engine
