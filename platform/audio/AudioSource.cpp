/*
 * Turns calls on an audio source into voices on the current device, keeping just the handle of the
 * source's own clip. Starting that clip ends its previous voice first, while one-shots leave no
 * handle here and end through StopAll. Without a device nothing plays.
 */
#include "platform/audio/AudioSource.h"

#include "platform/Log.h"
#include "platform/audio/AudioDevice.h"

namespace engine {

void AudioSource::Play() {
  AudioDevice* device = AudioDevice::Current();
  if (!device) return;
  device->Stop(voice_);
  // Cleared before the check below, so a refused start leaves no stale handle behind.
  voice_ = 0;
  // A source that is not active and enabled is silent, as it would be once it became inactive.
  if (!isActiveAndEnabled()) {
    Log::Warning("audio: cannot play the disabled audio source on '" + name() + "'");
    return;
  }
  voice_ = device->Play(*this, clip, 1.0f, false);
}

void AudioSource::Stop() {
  voice_ = 0;
  if (AudioDevice* device = AudioDevice::Current()) device->StopAll(*this);
}

bool AudioSource::isPlaying() const {
  AudioDevice* device = AudioDevice::Current();
  return device && device->IsPlaying(voice_);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  AudioDevice* device = AudioDevice::Current();
  if (!device || !isActiveAndEnabled()) return;
  device->Play(*this, oneShot, volumeScale, true);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

}  // namespace engine
