#pragma once
#include "foundation/SettingToggle.h"

// The haptics toggle: flips the player's stored haptics setting and shows it on its icon.
class HapticButton : public SettingToggle {
 protected:
  bool IsOn(const UserDataManager& data) const override;
  void SetOn(UserDataManager& data, bool isOn) const override;
  void Apply(bool isOn) const override;
  // Green (#5BE38F): red would read as a fault or as off.
  engine::Color OnColour() const override {
    return engine::Color(91.0f / 255.0f, 227.0f / 255.0f, 143.0f / 255.0f, 1);
  }
};
