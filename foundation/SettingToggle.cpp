/*
 * Enabling and clicking both read the setting through IsOn and hand it to Show, which paints
 * whichever parts are bound and then calls Apply, so merely enabling the toggle applies the stored
 * state too.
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
  // Read back rather than assumed, so the display follows what the manager now holds.
  Show(IsOn(*data));
}

void SettingToggle::Show(bool isOn) {
  const engine::Color colour = isOn ? OnColour() : engine::Color(0.5f, 0.5f, 0.5f, 1);
  if (image) image->SetColor(colour);
  if (stateBadge) stateBadge->SetColor(colour);
  if (stateLabel) {
    stateLabel->SetText(isOn ? "ON" : "OFF");
    // Dark on the bright colours, white on the grey.
    stateLabel->SetColor(isOn ? engine::Color(27.0f / 255.0f, 36.0f / 255.0f, 56.0f / 255.0f, 1)
                              : engine::Color(1, 1, 1, 1));
  }
  Apply(isOn);
}
