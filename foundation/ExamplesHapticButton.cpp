/*
 * Adds a click listener at start that reads type on each click, so a later change takes effect.
 */
#include "foundation/ExamplesHapticButton.h"

#include "foundation/HapticManager.h"
#include "platform/ui/Button.h"

namespace ZintGames::Examples {

void HapticButton::Start() {
  if (auto* button = GetComponent<engine::Button>()) {
    button->onClick.AddListener(this, [this] { Haptic::HapticManager::Haptic(type); });
  }
}

}  // namespace ZintGames::Examples
