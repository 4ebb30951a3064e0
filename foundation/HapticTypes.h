#pragma once
#include <array>
#include <cstdint>

#include "platform/Fields.h"

namespace ZintGames::Haptic {

// The haptic kinds the game can ask for; None plays nothing.
enum class HapticTypes : int32_t {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  None = 7
};

}  // namespace ZintGames::Haptic

template <>
struct engine::EnumNames<ZintGames::Haptic::HapticTypes> {
  static constexpr std::array names{"Selection",   "Success",      "Warning",     "Failure",
                                    "LightImpact", "MediumImpact", "HeavyImpact", "None"};
};
