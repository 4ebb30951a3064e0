#pragma once
#include "foundation/HapticTypes.h"
#include "platform/PerEngine.h"

namespace ZintGames::Haptic {

// One call that plays a haptic through the haptics library, unless the player switched
// haptics off.
class HapticManager {
  struct State {
    bool isDisabled = false;
  };

 public:
  // When true no haptic plays. Follows the stored haptics setting; kept by the engine, so each
  // run starts with haptics on until the setting is read.
  static constexpr engine::PerEngineField<&State::isDisabled> isDisabled{};

  static void Haptic(HapticTypes type);
};

}  // namespace ZintGames::Haptic
