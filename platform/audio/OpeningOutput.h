#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "platform/audio/AudioOutput.h"

namespace engine {

class AudioDevice;
class Engine;

// An output whose sound device opens on a thread of its own, so that opening it (SDL waits for
// its ALSA hotplug thread, about 100 ms when there is no sound card) costs the first frame
// nothing. Until the device is there, voices are kept time for in silence; looping ones move to
// the device when it arrives, one-shots already sounding are not started late. When the device
// cannot be opened, the output stays silent and logs why, once.
class OpeningOutput : public AudioOutput {
 public:
  using Opener = std::function<std::unique_ptr<AudioOutput>(std::string& error)>;
  explicit OpeningOutput(Opener open);
  // Waits for the opening thread.
  ~OpeningOutput() override;
  OpeningOutput(const OpeningOutput&) = delete;
  OpeningOutput& operator=(const OpeningOutput&) = delete;

  // False while the device is opening (sound is expected), then whether it failed.
  bool silent() const override;
  int Start(const AudioClipPtr& clip, float volume, float pitch, bool loop) override;
  void Stop(int voice) override;
  bool Playing(int voice) const override;
  void SetVolume(int voice, float volume) override;

  // Takes the device over once the thread has opened it; every other call does this first.
  void Poll() const;
  // In a browser, where there is no thread to open it on, opens the device at the end of the
  // given frame once the first frame has been shown; nothing elsewhere.
  void OpenWhenDue(int64_t frame);
  static constexpr int64_t kOpenAtFrame = 2;
  bool opening() const { return !taken_; }

 private:
  struct Voice {
    int inner = -1;
    bool onDevice = false;
    AudioClipPtr clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
  };
  AudioOutput& Of(const Voice& v) const;

  mutable std::thread thread_;
  std::function<void()> openLater_;  // the browser's opening, until its frame comes
  std::atomic<bool> done_{false};
  // Written by the thread before done_ is set, read by this one after.
  mutable std::unique_ptr<AudioOutput> opened_;
  std::string error_;

  mutable bool taken_ = false;
  mutable std::unique_ptr<AudioOutput> device_;  // null until taken, and after a failure
  mutable std::unique_ptr<AudioOutput> interim_;
  mutable std::map<int, Voice> voices_;
  int next_ = 1;
};

// Installs the engine's audio device with its sound device opening in the background (the
// game's window runs use this; InstallAudio opens it at once). A second call returns the device
// already installed.
AudioDevice& InstallAudioInBackground(Engine& engine);

}  // namespace engine
