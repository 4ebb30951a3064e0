/*
 * Computes a mesh's bounding box corners from its vertices, giving zero for an empty mesh.
 */
#include "platform/Mesh.h"

#include <limits>

namespace engine {

Vector3 Mesh::BoundsMin() const {
  if (vertices.empty()) return Vector3(0);
  Vector3 lo(std::numeric_limits<float>::max());
  for (const Vector3& v : vertices) lo = glm::min(lo, v);
  return lo;
}

Vector3 Mesh::BoundsMax() const {
  if (vertices.empty()) return Vector3(0);
  // lowest() is the most negative float; min() is a tiny positive one.
  Vector3 hi(std::numeric_limits<float>::lowest());
  for (const Vector3& v : vertices) hi = glm::max(hi, v);
  return hi;
}

}  // namespace engine
