#pragma once
#include "platform/Component.h"
#include "platform/audio/AudioClip.h"

namespace engine {

// Plays clips from its object. `Play` restarts the source's own clip; `PlayOneShot` layers a clip
// over whatever the source is playing, and one-shots overlap each other. Volume and mute changes
// reach sounds already playing within the frame. A source that is disabled, deactivated or
// destroyed falls silent, one-shots included.
class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  float volume = 1;  // 0..1
  float pitch = 1;   // playback speed; 2 is an octave up
  bool loop = false;
  // Plays `clip` each time the source becomes active and enabled.
  bool playOnAwake = true;
  // A muted source keeps playing, unheard.
  bool mute = false;

  template <class F>
  static void Fields(F& f) {
    f.Field("clip", &AudioSource::clip);
    f.Field("volume", &AudioSource::volume);
    f.Field("pitch", &AudioSource::pitch);
    f.Field("loop", &AudioSource::loop);
    f.Field("playOnAwake", &AudioSource::playOnAwake);
    f.Field("mute", &AudioSource::mute);
    f.Method("Play", &AudioSource::Play);
    f.Method("Stop", &AudioSource::Stop);
  }

  void Play();
  // Stops the source's own clip and every one-shot it started.
  void Stop();
  // Whether the source's own clip is playing (one-shots do not count).
  bool isPlaying() const;
  void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);

  void OnEnable() override;
  void OnDisable() override;
  bool WantsFrameUpdates() const override { return false; }

 private:
  int voice_ = 0;
};

}  // namespace engine
