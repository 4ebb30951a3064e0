/*
 * Checks how AudioSource turns its settings and calls into voices on an AudioDevice. The first
 * fixture uses the headless device, where voices end after their clip's length, and is used for
 * timing and counting. The second installs a FakeOutput, whose voices sound until stopped, and
 * reads the volume, pitch and loop flag each one received. FakeOutput numbers voices from 1 in the
 * order they start, so the first Play is voice 1 and a following one-shot is voice 2.
 */
#include "platform/audio/AudioSource.h"

#include <gmock/gmock.h>

#include "platform/Log.h"
#include "platform/audio/AudioDevice.h"
#include "tests/audio/AudioTestData.h"

namespace {

using audio_test::AudioWorld;
using audio_test::FakeOutput;
using engine::AudioClip;
using engine::AudioDevice;
using engine::AudioSource;

// A source on the headless device, which keeps time the way a sound card would.
class HeadlessSourceTest : public AudioWorld {
 protected:
  // The base SetUp boots the engine that the device is installed on, so it goes first. Recording
  // is switched on before any test plays, so played() starts at index 0 with the test's first
  // sound.
  void SetUp() override {
    AudioWorld::SetUp();
    device = &engine::InstallAudio(*engine, true);
    device->RecordPlayed();
    source = &Make("Sounds").AddComponent<AudioSource>();
    source->clip = AudioClip::Load("Win");  // 0.92 s
  }
  AudioDevice* device = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(HeadlessSourceTest, PlaysForTheLengthOfItsClip) {
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  // Stops short of the 0.92 s clip; the next 0.1 s brings the total to 0.95 s, just past its end.
  RunFor(0.85f);
  EXPECT_TRUE(source->isPlaying());
  RunFor(0.1f);
  EXPECT_FALSE(source->isPlaying());
  ASSERT_EQ(device->played().size(), 1u);
  EXPECT_EQ(device->played()[0].clip, "Win");
  EXPECT_EQ(device->played()[0].source, "Sounds");
  EXPECT_FALSE(device->played()[0].oneShot);
}

TEST_F(HeadlessSourceTest, PlayRestartsTheSameClipInsteadOfLayeringIt) {
  source->Play();
  RunFor(0.5f);
  source->Play();
  EXPECT_EQ(device->PlayingCount(*source), 1);
  // The first start would have ended by now; the restart runs a full clip from the second call.
  RunFor(0.6f);
  EXPECT_TRUE(source->isPlaying());
  // Now 1.5 s in all, past the restarted clip's end at 0.5 + 0.92 = 1.42 s.
  RunFor(0.4f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(device->played().size(), 2u);
}

TEST_F(HeadlessSourceTest, OneShotsOverlapEachOtherAndTheSourcesClip) {
  auto spawn = AudioClip::Load("Spawn");  // 0.22 s
  source->Play();
  for (int i = 0; i < 3; ++i) {
    source->PlayOneShot(spawn, 0.5f);
    Step(1);
  }
  // The source's clip plus three one-shots, all within a few frames and so well inside Spawn's
  // 0.22 s.
  EXPECT_EQ(device->PlayingCount(*source), 4);
  // One-shots are not the source's own clip.
  RunFor(0.3f);
  EXPECT_EQ(device->PlayingCount(*source), 1);
  EXPECT_TRUE(source->isPlaying());

  ASSERT_EQ(device->played().size(), 4u);
  // Entry 0 is the source's own clip, so the one-shots start at 1. Their volume is the untouched
  // source volume of 1 times the 0.5 scale.
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(device->played()[i].clip, "Spawn");
    EXPECT_TRUE(device->played()[i].oneShot);
    EXPECT_FLOAT_EQ(device->played()[i].volume, 0.5f);
  }
}

TEST_F(HeadlessSourceTest, AOneShotAloneLeavesTheSourceNotPlaying) {
  source->PlayOneShot(AudioClip::Load("Spawn"));
  EXPECT_FALSE(source->isPlaying());
  // isPlaying() looks only at the source's own clip, while PlayingCount() includes its one-shots.
  EXPECT_EQ(device->PlayingCount(*source), 1);
}

TEST_F(HeadlessSourceTest, ALoopingSourcePlaysUntilStopped) {
  source->loop = true;
  source->Play();
  // More than three lengths of the 0.92 s clip, so a single pass would have ended long ago.
  RunFor(3.0f);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(HeadlessSourceTest, AHigherPitchEndsSooner) {
  source->pitch = 2.0f;
  source->Play();
  // At double pitch the clip takes 0.92 / 2 = 0.46 s.
  RunFor(0.5f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(device->played()[0].pitch, 2.0f);
}

TEST_F(HeadlessSourceTest, RealTimeDrivesPlaybackNotGameTime) {
  engine->timeScale = 0;  // a paused game still hears its sounds out
  source->Play();
  // Enough frames to outlast the clip in real time, although game time does not move at all.
  Step(60);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(HeadlessSourceTest, StopSilencesOneShotsToo) {
  source->Play();
  source->PlayOneShot(AudioClip::Load("Spawn"));
  source->Stop();
  EXPECT_EQ(device->PlayingCount(*source), 0);
}

// Both calls are refused before they reach the device, so nothing is recorded; the warning names
// the object so that the silent source can be found.
TEST_F(HeadlessSourceTest, ADisabledSourceDoesNotPlay) {
  source->SetEnabled(false);
  source->Play();
  source->PlayOneShot(AudioClip::Load("Spawn"));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(device->played().empty());
  EXPECT_TRUE(
      engine::Log::Contains(engine::LogLevel::Warning, "disabled audio source on 'Sounds'"));
}

TEST_F(HeadlessSourceTest, PlayOnAwakeStartsTheClipEachTimeTheSourceBecomesActive) {
  auto& object = Make("Chest");
  // The object is inactive while the component is added, so the clip is in place before the source
  // first wakes.
  object.SetActive(false);
  auto& chest = object.AddComponent<AudioSource>();
  chest.clip = AudioClip::Load("Coin");
  object.SetActive(true);
  EXPECT_TRUE(chest.isPlaying());
  object.SetActive(false);
  EXPECT_FALSE(chest.isPlaying());
  object.SetActive(true);
  EXPECT_TRUE(chest.isPlaying());
  // Both starts belong to the chest: the fixture's own source was never told to play.
  EXPECT_EQ(device->played().size(), 2u);

  chest.playOnAwake = false;
  object.SetActive(false);
  object.SetActive(true);
  EXPECT_FALSE(chest.isPlaying());
}

TEST_F(HeadlessSourceTest, WithoutADeviceSourcesStaySilent) {
  // The new engine has no audio device. The fixture's `device` and `source` pointers belonged to
  // the old one and must not be used from here on.
  Boot(Options());
  auto& quiet = Make("Quiet").AddComponent<AudioSource>();
  quiet.clip = AudioClip::Load("Win");
  quiet.Play();
  quiet.PlayOneShot(quiet.clip);
  EXPECT_FALSE(quiet.isPlaying());
  EXPECT_EQ(AudioDevice::Current(), nullptr);
}

// A source on an output that shows which volume each voice has now.
class SourceVolumeTest : public AudioWorld {
 protected:
  void SetUp() override {
    AudioWorld::SetUp();
    auto fake = std::make_unique<FakeOutput>();
    // The raw pointer is taken before the move gives the output to the device; it stays valid as
    // long as that device does.
    output = fake.get();
    device = &engine::InstallAudio(*engine, std::move(fake));
    device->RecordPlayed();
    source = &Make("Sounds").AddComponent<AudioSource>();
    source->clip = AudioClip::Load("Win");
  }
  // at() throws for a voice that was never started, so a wrong number fails the test instead of
  // reading as volume 0.
  float VolumeOf(int voice) const { return output->voices.at(voice).volume; }

  FakeOutput* output = nullptr;  // owned by the device
  AudioDevice* device = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(SourceVolumeTest, VoicesStartAtTheSourceVolumeTimesTheOneShotScale) {
  source->volume = 0.5f;
  source->Play();
  source->PlayOneShot(AudioClip::Load("Spawn"), 0.5f);
  // The clip gets the source volume alone, 0.5, and the one-shot 0.5 * 0.5 = 0.25. The record
  // holds this product too, not the scale that was passed in.
  EXPECT_FLOAT_EQ(VolumeOf(1), 0.5f);
  EXPECT_FLOAT_EQ(VolumeOf(2), 0.25f);
  EXPECT_FLOAT_EQ(device->played()[1].volume, 0.25f);
}

TEST_F(SourceVolumeTest, VolumeAndMuteChangesReachPlayingVoicesWithinTheFrame) {
  source->Play();
  source->PlayOneShot(AudioClip::Load("Spawn"), 0.5f);
  source->volume = 0.4f;
  // `volume` and `mute` are plain fields, so a change reaches running voices on the next frame.
  // Each voice keeps its own scale, which is why the one-shot goes to 0.4 * 0.5 = 0.2.
  Step(1);
  EXPECT_FLOAT_EQ(VolumeOf(1), 0.4f);
  EXPECT_FLOAT_EQ(VolumeOf(2), 0.2f);

  source->mute = true;
  Step(1);
  EXPECT_FLOAT_EQ(VolumeOf(1), 0.0f);
  EXPECT_FLOAT_EQ(VolumeOf(2), 0.0f);
  // Muted sounds play on, unheard, and come back where they are when unmuted.
  EXPECT_TRUE(source->isPlaying());
  source->mute = false;
  Step(1);
  EXPECT_FLOAT_EQ(VolumeOf(1), 0.4f);
}

TEST_F(SourceVolumeTest, AMutedSourceStartsSilent) {
  source->mute = true;
  source->Play();
  // Checked without a step: mute has to count in the starting volume, or the sound would be heard
  // for a frame.
  EXPECT_FLOAT_EQ(VolumeOf(1), 0.0f);
  EXPECT_FLOAT_EQ(device->played()[0].volume, 0.0f);
}

TEST_F(SourceVolumeTest, OutOfRangeSettingsAreHeldToWhatCanBePlayed) {
  source->volume = 4.0f;
  source->pitch = 0.0f;
  source->Play();
  // Volume is held to 0 to 1 and pitch to at least 0.1. The lower volume limit is tested on the
  // running voice, so the limits apply to updates as well as to starts.
  EXPECT_FLOAT_EQ(VolumeOf(1), 1.0f);
  EXPECT_FLOAT_EQ(output->voices.at(1).pitch, 0.1f);
  source->volume = -1.0f;
  Step(1);
  EXPECT_FLOAT_EQ(VolumeOf(1), 0.0f);
}

TEST_F(SourceVolumeTest, DestroyingTheSourceStopsEveryVoiceItStarted) {
  source->Play();
  source->PlayOneShot(AudioClip::Load("Spawn"));
  engine->Destroy(source->gameObject());
  Step(1);
  // These voices never end by themselves, so a count of 0 proves that each was told to stop. The
  // step lets the engine carry out the destruction.
  EXPECT_EQ(output->Sounding(), 0);
}

TEST_F(SourceVolumeTest, OneShotsNeverLoopEvenOnALoopingSource) {
  source->loop = true;
  source->Play();
  source->PlayOneShot(AudioClip::Load("Spawn"));
  EXPECT_TRUE(output->voices.at(1).loop);
  EXPECT_FALSE(output->voices.at(2).loop);
}

}  // namespace
