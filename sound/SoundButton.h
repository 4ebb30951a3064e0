#pragma once
#include "foundation/SettingToggle.h"

// The sound toggle: flips the player's stored sound setting, shows it on its icon and hands it
// to the sound manager.
class SoundButton : public SettingToggle {
 protected:
  bool IsOn(const UserDataManager& data) const override;
  void SetOn(UserDataManager& data, bool isOn) const override;
  void Apply(bool isOn) const override;
  engine::Color OnColour() const override {
    return engine::Color(1, 235.0f / 255.0f, 4.0f / 255.0f, 1);
  }
};
