/*
 * Links the toggle to the stored setting and to the manager's switch, which is inverted: on means
 * isDisabled is false.
 */
#include "foundation/HapticButton.h"

#include "foundation/HapticManager.h"
#include "foundation/UserDataManager.h"

bool HapticButton::IsOn(const UserDataManager& data) const {
  return data.IsHapticOn();
}

void HapticButton::SetOn(UserDataManager& data, bool isOn) const {
  data.SetIsHapticOn(isOn);
}

void HapticButton::Apply(bool isOn) const {
  ZintGames::Haptic::HapticManager::isDisabled = !isOn;
}
