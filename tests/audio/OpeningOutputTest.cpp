#include "platform/audio/OpeningOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "platform/Log.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "tests/audio/AudioTestData.h"

namespace {

using audio_test::AudioWorld;
using audio_test::FakeOutput;
using engine::AudioClip;
using engine::AudioSource;
using engine::OpeningOutput;

class OpeningOutputTest : public AudioWorld {
 protected:
  // Runs frames until the device has opened or failed (the thread takes a moment).
  void FramesUntilOpened(const OpeningOutput& output) {
    for (int i = 0; i < 5000 && output.opening(); ++i) {
      Step();
      output.Poll();
      if (output.opening()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(output.opening());
  }
};

TEST_F(OpeningOutputTest, TheGamePlaysOnWhileTheDeviceOpensAndItsMusicMovesOver) {
  std::promise<void> open;
  FakeOutput* card = nullptr;  // owned by the output once opened
  auto opening = std::make_unique<OpeningOutput>(
      [gate = open.get_future().share(), &card](std::string&) -> std::unique_ptr<FakeOutput> {
        gate.wait();
        auto fake = std::make_unique<FakeOutput>();
        card = fake.get();
        return fake;
      });
  OpeningOutput& output = *opening;
  engine::InstallAudio(*engine, std::move(opening));

  // The device is still opening: frames run and sources play, kept time for in silence.
  auto& music = Make("Music").AddComponent<AudioSource>();
  music.clip = AudioClip::Load("Win");
  music.loop = true;
  music.Play();
  auto& sounds = Make("Sounds").AddComponent<AudioSource>();
  sounds.PlayOneShot(AudioClip::Load("Coin"));
  Step(5);
  EXPECT_TRUE(output.opening());
  EXPECT_FALSE(output.silent());
  EXPECT_TRUE(music.isPlaying());

  open.set_value();
  FramesUntilOpened(output);
  ASSERT_NE(card, nullptr);
  // The loop goes on on the card; the one-shot that began before it is not started late.
  ASSERT_EQ(card->voices.size(), 1u);
  EXPECT_EQ(card->voices.begin()->second.clip, "Win");
  EXPECT_TRUE(card->voices.begin()->second.loop);
  EXPECT_TRUE(music.isPlaying());
  music.Stop();
  EXPECT_EQ(card->Sounding(), 0);
  sounds.PlayOneShot(AudioClip::Load("Coin"));
  EXPECT_EQ(card->Sounding(), 1);
}

TEST_F(OpeningOutputTest, WithoutASoundCardTheGameRunsSilentAndSaysSoOnce) {
  const int warnings = engine::Log::Count(engine::LogLevel::Warning);
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  engine::AudioDevice& device = engine::InstallAudioInBackground(*engine);
  auto& music = Make("Music").AddComponent<AudioSource>();
  music.clip = AudioClip::Load("Win");
  music.loop = true;
  music.Play();
  for (int i = 0; i < 5000 && !device.silent(); ++i) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_TRUE(device.silent());
  Step(3);
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), warnings + 1);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "the game runs without sound"));
  // Play goes on as in a headless run.
  EXPECT_TRUE(music.isPlaying());
  EXPECT_EQ(&engine::InstallAudioInBackground(*engine), &device);
}

}  // namespace
