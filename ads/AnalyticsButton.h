#pragma once
#include "foundation/SettingToggle.h"

// The settings' ANALYTICS toggle: the player's answer on analytics and ad attribution
// (AnalyticsConsent), changed at any time after the first start's question.
class AnalyticsButton : public SettingToggle {
 protected:
  bool IsOn(const UserDataManager& data) const override;
  void SetOn(UserDataManager& data, bool isOn) const override;
  // The services follow the answer as it is given.
  void Apply(bool) const override {}
  engine::Color OnColour() const override;
};
