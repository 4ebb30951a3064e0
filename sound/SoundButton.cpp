/*
 * Reads and writes the stored sound setting and copies the state to the live SoundManager,
 * skipping that copy when there is none.
 */
#include "sound/SoundButton.h"

#include "foundation/UserDataManager.h"
#include "sound/SoundManager.h"

bool SoundButton::IsOn(const UserDataManager& data) const {
  return data.IsSoundOn();
}

void SoundButton::SetOn(UserDataManager& data, bool isOn) const {
  data.SetIsSoundOn(isOn);
}

void SoundButton::Apply(bool isOn) const {
  if (SoundManager* sound = SoundManager::Instance()) sound->isSoundOn = isOn;
}
