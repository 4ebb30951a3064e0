#pragma once
#include "foundation/SettingToggle.h"

// The haptics toggle: flips the player's stored haptics setting and shows it on its icon.
class HapticButton : public SettingToggle {
 protected:
  bool IsOn(const UserDataManager& data) const override;
  void SetOn(UserDataManager& data, bool isOn) const override;
  void Apply(bool isOn) const override;
  engine::Color OnColour() const override { return engine::Color(1, 0, 0, 1); }
};
