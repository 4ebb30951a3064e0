/*
 * Runs AudioDevice in three ways: headless, with a driver that cannot open, and on SDL's dummy
 * driver, where the real mixer works. InstallAudio attaches one device to an engine, and the
 * AudioSource components made afterwards play through it. Starts show up in played() only if
 * RecordPlayed was called before them. The driver is chosen by an environment variable set just
 * around InstallAudio.
 */
#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/Log.h"
#include "platform/audio/AudioSource.h"
#include "tests/audio/AudioTestData.h"

namespace {

using audio_test::AudioWorld;
using engine::AudioClip;
using engine::AudioDevice;
using engine::AudioSource;
using engine::InstallAudio;

// Asks about both the SDL audio subsystem and the mixer, so a shutdown that closes only one of
// them still counts as open. Mix_QuerySpec returns 0 when the mixer is not open.
bool AudioOpen() {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  return SDL_WasInit(SDL_INIT_AUDIO) != 0 || Mix_QuerySpec(&rate, &format, &channels) != 0;
}

using AudioDeviceTest = AudioWorld;

TEST_F(AudioDeviceTest, HeadlessPlaysEverythingWithoutOpeningAudio) {
  AudioDevice& device = InstallAudio(*engine, true);
  device.RecordPlayed();
  EXPECT_TRUE(device.silent());
  auto& source = Make("Sounds").AddComponent<AudioSource>();
  source.clip = AudioClip::Load("Win");
  source.Play();
  source.PlayOneShot(AudioClip::Load("Spawn"));
  Step(10);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(device.played().size(), 2u);
  EXPECT_FALSE(AudioOpen());
}

TEST_F(AudioDeviceTest, InstallingTwiceKeepsTheFirstDeviceAndItsRecord) {
  AudioDevice& first = InstallAudio(*engine, true);
  first.RecordPlayed();
  auto& source = Make("Sounds").AddComponent<AudioSource>();
  source.PlayOneShot(AudioClip::Load("Spawn"));
  // Compares addresses: a second install has to hand back the same object, and the record made
  // before it must survive.
  EXPECT_EQ(&InstallAudio(*engine, true), &first);
  EXPECT_EQ(first.played().size(), 1u);
}

TEST_F(AudioDeviceTest, EachEngineGetsAFreshDevice) {
  InstallAudio(*engine, true).RecordPlayed();
  Make("Sounds").AddComponent<AudioSource>().PlayOneShot(AudioClip::Load("Spawn"));
  // Booting again replaces the engine, and its device goes with it, so there is no current device
  // until the next install.
  Boot(Options());
  EXPECT_EQ(AudioDevice::Current(), nullptr);
  // A device carried over from the first engine would still hold the Spawn start.
  EXPECT_TRUE(InstallAudio(*engine, true).played().empty());
}

// The game plays clips for as long as it runs: the device remembers none unless a test asks, and
// then only the latest ones.
TEST_F(AudioDeviceTest, RemembersOnlyTheLatestStartsAndOnlyWhenAsked) {
  AudioDevice& device = InstallAudio(*engine, true);
  auto& source = Make("Sounds").AddComponent<AudioSource>();
  const auto spawn = AudioClip::Load("Spawn");
  const auto win = AudioClip::Load("Win");
  for (int i = 0; i < 1000; ++i) source.PlayOneShot(spawn);
  EXPECT_TRUE(device.played().empty());

  device.RecordPlayed(3);
  for (int i = 0; i < 1000; ++i) source.PlayOneShot(spawn);
  source.PlayOneShot(win);
  // 1001 clips were started since the limit of 3 was set, and the newest three remain, oldest
  // first: Spawn, Spawn, Win.
  ASSERT_EQ(device.played().size(), 3u);
  EXPECT_EQ(device.played()[0].clip, "Spawn");
  EXPECT_EQ(device.played()[2].clip, "Win");

  // A lower limit trims what is already recorded, again from the oldest end, so only Win is left.
  device.RecordPlayed(1);
  ASSERT_EQ(device.played().size(), 1u);
  EXPECT_EQ(device.played()[0].clip, "Win");
  // Zero switches recording off and drops the remaining entry as well.
  device.RecordPlayed(0);
  source.PlayOneShot(spawn);
  EXPECT_TRUE(device.played().empty());
}

TEST_F(AudioDeviceTest, ANoSoundDeviceRunIsSilentAndSaysSo) {
  // Has to be set before the install, when SDL picks its driver, and cleared straight after,
  // because the environment is shared by every test in the process.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  AudioDevice& device = InstallAudio(*engine, false);
  unsetenv("SDL_AUDIODRIVER");
  device.RecordPlayed();
  EXPECT_TRUE(device.silent());
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "the game runs without sound"));
  // A failed start must not leave SDL audio half open.
  EXPECT_FALSE(AudioOpen());
  // Play goes on as in a headless run.
  auto& source = Make("Sounds").AddComponent<AudioSource>();
  source.clip = AudioClip::Load("Coin");
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(device.played().size(), 1u);
}

// SDL's dummy driver consumes sound at the real rate without a sound card, so the mixer path runs
// for real here.
class MixerDeviceTest : public AudioWorld {
 protected:
  void SetUp() override {
    AudioWorld::SetUp();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    device = &InstallAudio(*engine, false);
    unsetenv("SDL_AUDIODRIVER");
    // Skipping in SetUp also skips the test body, so the tests can rely on a device that is not
    // silent.
    if (device->silent()) GTEST_SKIP() << "SDL has no dummy audio driver here";
  }
  AudioDevice* device = nullptr;
};

TEST_F(MixerDeviceTest, PlaysStopsAndClosesTheDevice) {
  EXPECT_TRUE(AudioOpen());
  auto& source = Make("Sounds").AddComponent<AudioSource>();
  source.clip = AudioClip::Load("Win");
  source.pitch = 1.5f;  // a pitch is a converted copy of the clip
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  source.Play();
  // The second Play replaced the first voice instead of adding one.
  EXPECT_EQ(device->PlayingCount(source), 1);
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  // Destroys the engine together with the device and the source, so `source` must not be used
  // after this line.
  engine.reset();
  EXPECT_FALSE(AudioOpen());
}

TEST_F(MixerDeviceTest, OverlappingOneShotsGetMoreChannelsWhenAllAreBusy) {
  auto& source = Make("Sounds").AddComponent<AudioSource>();
  source.loop = true;
  auto win = AudioClip::Load("Win");
  for (int i = 0; i < 40; ++i) source.PlayOneShot(win);
  // SDL_mixer starts with 8 channels, so the count reaches 40 only if the device allocates more.
  // Win lasts 0.92 s, long enough for the first one-shot to be still sounding when they are
  // counted.
  EXPECT_EQ(device->PlayingCount(source), 40);
}

TEST_F(MixerDeviceTest, ASoundThatEndsIsNoLongerPlaying) {
  auto& source = Make("Sounds").AddComponent<AudioSource>();
  source.clip = AudioClip::Load("Spawn");  // 0.22 s
  // Shortens the wait: 0.22 s at triple pitch is about 0.07 s.
  source.pitch = 3.0f;
  source.Play();
  // The dummy driver drains in real time; waiting on the wall clock is the only way to see a
  // sound end on it.
  for (int i = 0; i < 500 && source.isPlaying(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The loop gives up after 500 waits of 10 ms, about 5 s, so a voice that never ends fails here
  // instead of hanging the run.
  EXPECT_FALSE(source.isPlaying());
}

}  // namespace
