#include "sound/SoundButton.h"

#include "foundation/UserDataManager.h"
#include "platform/Log.h"
#include "platform/ui/Image.h"
#include "sound/SoundManager.h"

namespace {

UserDataManager* PlayerData() {
  UserDataManager* data = UserDataManager::Instance();
  if (!data)
    engine::Log::Warning("SoundButton: no UserDataManager is loaded; the toggle does nothing");
  return data;
}

}  // namespace

void SoundButton::OnEnable() {
  if (UserDataManager* data = PlayerData()) Show(data->IsSoundOn());
}

void SoundButton::OnButtonClick() {
  UserDataManager* data = PlayerData();
  if (!data) return;
  data->SetIsSoundOn(!data->IsSoundOn());
  Show(data->IsSoundOn());
}

void SoundButton::Show(bool isOn) {
  if (image) {
    image->SetColor(isOn ? engine::Color(1, 235.0f / 255.0f, 4.0f / 255.0f, 1)
                         : engine::Color(0.5f, 0.5f, 0.5f, 1));
  }
  if (SoundManager* sound = SoundManager::Instance()) sound->isSoundOn = isOn;
}
