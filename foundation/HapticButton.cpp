#include "foundation/HapticButton.h"

#include "foundation/HapticManager.h"
#include "foundation/UserDataManager.h"
#include "platform/Log.h"
#include "platform/ui/Image.h"

namespace {

UserDataManager* PlayerData() {
  UserDataManager* data = UserDataManager::Instance();
  if (!data)
    engine::Log::Warning("HapticButton: no UserDataManager is loaded; the toggle does nothing");
  return data;
}

}  // namespace

void HapticButton::OnEnable() {
  if (UserDataManager* data = PlayerData()) Show(data->IsHapticOn());
}

void HapticButton::OnButtonClick() {
  UserDataManager* data = PlayerData();
  if (!data) return;
  data->SetIsHapticOn(!data->IsHapticOn());
  Show(data->IsHapticOn());
}

void HapticButton::Show(bool isOn) {
  if (image) image->SetColor(isOn ? engine::Color(1, 0, 0, 1) : engine::Color(0.5f, 0.5f, 0.5f, 1));
  ZintGames::Haptic::HapticManager::isDisabled = !isOn;
}
