#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWorld.h"

namespace audio_test {

// A data folder of its own for one test, holding a few of the game's sounds and whatever files the
// test writes; removed afterwards.
class TempData {
 public:
  TempData();

  const std::string& dir() const { return dir_; }
  void Write(const std::string& relative, const std::string& bytes) const;

 private:
  testing_support::TempFolder folder_;
  std::string dir_;
};

// The bytes of a PCM WAV file.
std::string Wav(int channels, int rate, int bits, const std::vector<int>& samples);

// An output that plays nothing and remembers what reached it; voices sound until stopped or
// finished by the test.
class FakeOutput : public engine::AudioOutput {
 public:
  struct Voice {
    std::string clip;
    float volume;
    float pitch;
    bool loop;
    bool playing = true;
  };

  bool silent() const override { return true; }
  int Start(const engine::AudioClipPtr& clip, float volume, float pitch, bool loop) override;
  void Stop(int voice) override;
  bool Playing(int voice) const override;
  void SetVolume(int voice, float volume) override;

  int Sounding() const;

  std::map<int, Voice> voices;
  int next = 1;
};

// A headless engine on a temporary data folder, with the audio types registered.
class AudioWorld : public testing_support::TestWorld {
 protected:
  void SetUp() override;
  engine::EngineOptions Options() const;

  TempData data;
};

}  // namespace audio_test
