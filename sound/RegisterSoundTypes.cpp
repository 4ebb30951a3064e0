/*
 * Registers the sound manager, its toggle button and the settings popup by name, after the audio
 * types that the manager's fields refer to.
 */
#include "sound/RegisterSoundTypes.h"

#include "platform/Register.h"
#include "platform/audio/AudioTypes.h"
#include "sound/PopupSettings.h"
#include "sound/SoundButton.h"
#include "sound/SoundManager.h"

void RegisterSoundTypes() {
  // The sound manager's template carries audio sources.
  engine::RegisterAudioTypes();
  engine::RegisterType<SoundManager>("SoundManager");
  engine::RegisterType<SoundButton>("SoundButton");
  engine::RegisterType<PopupSettings>("PopupSettings");
}
