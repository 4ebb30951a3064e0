#pragma once
#include <memory>

#include "platform/audio/AudioClip.h"

namespace engine {

// Where voices end up: the sound card through SDL_mixer, or nowhere. The device above it keeps the
// bookkeeping (which source owns which voice, what was played), so a silent run makes exactly the
// same calls as a run with sound.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;

  // True when nothing reaches a speaker.
  virtual bool silent() const = 0;
  // Starts a voice and returns its handle, or -1 when it could not start.
  virtual int Start(const AudioClipPtr& clip, float volume, float pitch, bool loop) = 0;
  virtual void Stop(int voice) = 0;
  virtual bool Playing(int voice) const = 0;
  virtual void SetVolume(int voice, float volume) = 0;
};

// A voice lasts as long as its clip at its pitch, counted on the engine's real-time clock.
std::unique_ptr<AudioOutput> MakeSilentOutput();
// Opens the default sound device; null (with the reason in `error`) when there is none.
std::unique_ptr<AudioOutput> OpenMixerOutput(std::string& error);

}  // namespace engine
