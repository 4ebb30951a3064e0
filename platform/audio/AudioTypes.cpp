/*
 * Makes the audio source component known to the type registry under its data name.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/Register.h"
#include "platform/audio/AudioSource.h"

namespace engine {

void RegisterAudioTypes() {
  RegisterType<AudioSource>("AudioSource");
}

}  // namespace engine
