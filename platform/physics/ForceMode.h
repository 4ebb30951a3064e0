#pragma once
#include <array>

#include "platform/Fields.h"

namespace engine {

// How AddForce and AddTorque read their vector: a force (over the next step, divided by mass),
// an acceleration (over the next step, mass ignored), an impulse (at once, divided by mass) or a
// velocity change (at once, mass ignored).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

template <>
struct EnumNames<ForceMode> {
  static constexpr std::array names{"Force", "Acceleration", "Impulse", "VelocityChange"};
};

}  // namespace engine
