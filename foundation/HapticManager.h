#pragma once
#include "foundation/HapticTypes.h"

namespace ZintGames::Haptic {

// One call that plays a haptic through the haptics library, unless the player switched
// haptics off.
class HapticManager {
 public:
  // When true no haptic plays. Follows the stored haptics setting for the whole run.
  static inline bool isDisabled = false;

  static void Haptic(HapticTypes type);
};

}  // namespace ZintGames::Haptic
