/*
 * Converts between Euler angles and quaternions and builds the rotation between two directions.
 */
#include "platform/Math.h"

#include <cmath>

namespace engine {

Quaternion EulerToQuat(const Vector3& degrees) {
  const Vector3 r = glm::radians(degrees);
  const Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
  const Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
  const Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
  // The rightmost factor acts first: z, then x, then y.
  return qy * qx * qz;
}

Vector3 QuatToEuler(const Quaternion& q) {
  // Inverse of EulerToQuat's y-x-z order; angles in [0, 360).
  const glm::mat3 m = glm::mat3_cast(q);
  // glm indexes by column, then row; this entry is minus the sine of x.
  const float sx = -m[2][1];
  float x, y, z;
  if (std::abs(sx) < 0.99999f) {
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // With x at a quarter turn, y and z turn about the same axis, so z is fixed at 0 and y takes
    // the whole turn.
    x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  Vector3 d = glm::degrees(Vector3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    d[i] = std::fmod(d[i], 360.0f);
    // For example, -90 becomes 270.
    if (d[i] < 0) d[i] += 360.0f;
  }
  return d;
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  const float d = glm::dot(from, to);
  if (d < -0.9999f) {
    // Opposite directions: half a turn about any axis square to `from`.
    Vector3 axis = glm::cross(Vector3(1, 0, 0), from);
    // The first cross product vanishes when `from` lies along x.
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Vector3(0, 1, 0), from);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  const Vector3 c = glm::cross(from, to);
  return glm::normalize(Quaternion(1 + d, c.x, c.y, c.z));
}

}  // namespace engine
