#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;
// RGBA, each channel from 0 to 1.
using Color = glm::vec4;

// Rotation from Euler angles in degrees, applied about z, then x, then y.
Quaternion EulerToQuat(const Vector3& degrees);
Vector3 QuatToEuler(const Quaternion& q);
// The shortest rotation that turns direction `from` onto direction `to` (both unit length).
Quaternion FromToRotation(const Vector3& from, const Vector3& to);

namespace Colors {
inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Black{0, 0, 0, 1};
inline constexpr Color Clear{0, 0, 0, 0};
}  // namespace Colors

}  // namespace engine
