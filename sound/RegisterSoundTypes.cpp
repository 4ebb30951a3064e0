#include "sound/RegisterSoundTypes.h"

#include "foundation/UserDataManager.h"
#include "platform/Engine.h"
#include "platform/Register.h"
#include "platform/audio/AudioTypes.h"
#include "sound/SoundButton.h"
#include "sound/SoundManager.h"

namespace {

// The player data store lives below this folder, so it is handed this to turn the effects on
// when the stored setting is on; it never turns them off.
void SwitchSoundOn() {
  SoundManager* sound = SoundManager::Instance();
  // The managers scene builds the player data before the sound manager, and an object of a
  // scene still being loaded does not count as active until its own hooks run; its editor
  // values are already in, so switching it on now sticks.
  if (!sound) sound = engine::FindObjectOfType<SoundManager>(true);
  if (sound) sound->isSoundOn = true;
}

}  // namespace

void RegisterSoundTypes() {
  // The sound manager's template carries audio sources.
  engine::RegisterAudioTypes();
  engine::RegisterType<SoundManager>("SoundManager");
  engine::RegisterType<SoundButton>("SoundButton");
  UserDataManager::SetSoundSwitchOn(SwitchSoundOn);
}
