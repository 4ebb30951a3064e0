/*
 * Reads the stored setting whenever the toggle is enabled and flips it on a click, and both paths
 * end in Show, which colours the icon and applies the state. Without a UserDataManager, both only
 * log a warning.
 */
#include "foundation/SettingToggle.h"

#include "foundation/UserDataManager.h"
#include "platform/Log.h"

UserDataManager* SettingToggle::PlayerData() const {
  UserDataManager* data = UserDataManager::Instance();
  if (!data)
    engine::Log::Warning(TypeName() + ": no UserDataManager is loaded; the toggle does nothing");
  return data;
}

void SettingToggle::OnEnable() {
  if (UserDataManager* data = PlayerData()) Show(IsOn(*data));
}

void SettingToggle::OnButtonClick() {
  UserDataManager* data = PlayerData();
  if (!data) return;
  SetOn(*data, !IsOn(*data));
  // Read back rather than assumed, so the icon and Apply follow the value the data now reports.
  Show(IsOn(*data));
}

void SettingToggle::Show(bool isOn) {
  if (image) image->SetColor(isOn ? OnColour() : engine::Color(0.5f, 0.5f, 0.5f, 1));
  Apply(isOn);
}
