#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/Ref.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"

namespace engine {

class Engine;
class AudioSource;

// One sound that was started, as tests read it.
struct PlayedSound {
  std::string clip;    // the clip's name
  std::string source;  // name of the object whose audio source played it
  bool oneShot = false;
  float volume = 1;  // as heard: source volume × one-shot scale, 0 when muted
  float pitch = 1;
  bool loop = false;
};

// The engine's sound output. Audio sources start and stop voices here; each frame the device drops
// voices that ended and keeps the volume of the rest in line with their source. A device asked to
// record remembers the latest starts, with sound or without; one that is not remembers nothing,
// so a long run does not grow.
class AudioDevice {
 public:
  // Null while no device is installed for the running engine; sources then stay silent.
  static AudioDevice* Current();

  explicit AudioDevice(std::unique_ptr<AudioOutput> output);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // True when nothing reaches a speaker (a headless run, or no sound device could be opened).
  bool silent() const;

  // Starts `clip` for `source`; returns the voice, or 0 when nothing started.
  int Play(AudioSource& source, const AudioClipPtr& clip, float volumeScale, bool oneShot);
  void Stop(int voice);
  // Stops every voice of `source`, one-shots included.
  void StopAll(const AudioSource& source);
  bool IsPlaying(int voice) const;
  // Voices of `source` still sounding, its own clip and one-shots together.
  int PlayingCount(const AudioSource& source) const;

  // From now on remembers the last `limit` starts (0: none, and forgets the record).
  void RecordPlayed(size_t limit = 256);
  // The remembered starts, oldest first.
  const std::vector<PlayedSound>& played() const { return played_; }
  void ClearPlayed() { played_.clear(); }

  // Drops voices that ended and applies volume and mute changes of their sources.
  void Update();
  // Stops everything and detaches from the engine; the device plays nothing afterwards.
  void Shutdown();

 private:
  struct Voice {
    int id;
    Ref<AudioSource> source;
    float scale;
    float heard;
  };
  static float Heard(const AudioSource& source, float scale);

  std::unique_ptr<AudioOutput> output_;
  std::vector<Voice> voices_;
  std::vector<PlayedSound> played_;
  size_t recordLimit_ = 0;
};

// Installs the engine's audio device and returns it. Headless, it opens nothing. Otherwise it
// opens the sound device through SDL_mixer; if that fails it logs a warning and plays in silence.
// A second call for the same engine returns the device already installed.
AudioDevice& InstallAudio(Engine& engine, bool headless);
// Installs a device that plays through `output` (tests watch what reaches it), replacing any.
AudioDevice& InstallAudio(Engine& engine, std::unique_ptr<AudioOutput> output);

}  // namespace engine
