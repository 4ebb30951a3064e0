/*
 * Loads WAV files by name through AudioClip::Load and through the clip field of an AudioSource in
 * a scene, and checks the decoded samples or the DataError that comes back. AudioWorld has already
 * booted an engine on a temporary data folder when a test starts. Tests add their own sounds and
 * scenes to that folder with data.Write, which has to happen before the load that looks for them.
 */
#include "platform/audio/AudioClip.h"

#include <gmock/gmock.h>

#include "platform/DataError.h"
#include "platform/audio/AudioSource.h"
#include "tests/audio/AudioTestData.h"

namespace {

using audio_test::AudioWorld;
using audio_test::Wav;
using engine::AudioClip;
using engine::DataError;
using ::testing::AllOf;
using ::testing::HasSubstr;

using AudioClipTest = AudioWorld;

TEST_F(AudioClipTest, LoadsAClipByNameFromTheSoundsFolder) {
  auto clip = AudioClip::Load("Spawn");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "Spawn");
  // The path lies in the temporary folder, where TempData copied Spawn.wav, not in the shipped
  // data.
  EXPECT_EQ(clip->path(), data.dir() + "/sounds/Spawn.wav");
  EXPECT_EQ(clip->frequency(), 44100);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_NEAR(clip->length(), 0.22f, 0.001f);
  // Everyone naming the same sound shares one decoded copy.
  EXPECT_EQ(AudioClip::Load("Spawn"), clip);
}

TEST_F(AudioClipTest, ConvertsOtherSampleFormatsToSixteenBits) {
  // 8-bit WAV is unsigned around 128.
  data.Write("sounds/Old.wav", Wav(2, 22050, 8, {128, 255, 0, 128}));
  auto clip = AudioClip::Load("Old");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 22050);
  // samples() counts per channel: four values over two channels make 2, while data() holds all
  // four interleaved.
  EXPECT_EQ(clip->samples(), 2);
  ASSERT_EQ(clip->data().size(), 4u);
  // Centring on 128 and scaling by 256 takes 128 to 0, 255 to 127 * 256 = 32512 and 0 to -128 *
  // 256 = -32768. The middle check is only a lower bound, which leaves room for a conversion that
  // stretches 255 up to full scale.
  EXPECT_EQ(clip->data()[0], 0);
  EXPECT_GT(clip->data()[1], 32000);
  EXPECT_EQ(clip->data()[2], -32768);
}

// When `file` is null nothing is written and `bytes` is ignored, so the load has to fail on the
// name alone or on the absence of the file.
struct BadClip {
  const char* label;
  const char* name;
  const char* file;  // written under sounds/ when set
  std::string bytes;
  const char* expected;
};

class BadClipTest : public AudioWorld, public ::testing::WithParamInterface<BadClip> {};

TEST_P(BadClipTest, FailsWithTheFileAndTheReason) {
  const BadClip& c = GetParam();
  if (c.file) data.Write(std::string("sounds/") + c.file, c.bytes);
  try {
    AudioClip::Load(c.name);
    // Reached only when Load returned normally; without it a bad clip that loads would pass
    // unnoticed.
    FAIL() << "loaded " << c.name;
  } catch (const DataError& e) {
    EXPECT_THAT(e.what(), HasSubstr(c.expected));
  }
}

// "Truncated" keeps 30 bytes of a 44-byte header and so ends inside the format chunk, while
// "NoSamples" has a complete header and a data length of zero, which gives a different message.
// The labels become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Files, BadClipTest,
    ::testing::Values(
        BadClip{"Missing", "NoSuchSound", nullptr, "",
                "sounds/NoSuchSound.wav: no such sound file"},
        BadClip{"NotAWav", "Text", "Text.wav", "hello, not a sound", "Text.wav: not a WAV file"},
        BadClip{"Truncated", "Cut", "Cut.wav", Wav(1, 44100, 16, {1, 2, 3}).substr(0, 30),
                "Cut.wav: not a WAV file"},
        BadClip{"NoSamples", "Empty", "Empty.wav", Wav(1, 44100, 16, {}), "holds no sound"},
        BadClip{"LeavesTheFolder", "../scenes/Level", nullptr, "", "a path inside data/sounds"},
        BadClip{"Absolute", "/etc/passwd", nullptr, "", "a path inside data/sounds"},
        BadClip{"Empty", "", nullptr, "", "the clip name is empty"}),
    [](const auto& info) { return std::string(info.param.label); });

class ClipFieldTest : public AudioWorld {
 protected:
  // The text is pasted into the scene as raw JSON, so a string needs its own quotes: R"("Win")"
  // names a clip, while null and 5 go in bare. Each call overwrites the same scene file.
  void LoadWithClip(const std::string& clipJson) {
    data.Write("scenes/Sounds.json", R"({"objects":[{"name":"Manager","children":[{"name":"Win",
      "components":[{"type":"AudioSource","playOnAwake":false,"clip":)" +
                                         clipJson + "}]}]}]}");
    engine->LoadScene("Sounds");
  }
};

TEST_F(ClipFieldTest, ReadsTheClipNamedInTheField) {
  LoadWithClip(R"("Win")");
  auto* source = engine->FindByPath("Manager/Win")->GetComponent<engine::AudioSource>();
  ASSERT_TRUE(source && source->clip);
  EXPECT_EQ(source->clip->name(), "Win");
}

TEST_F(ClipFieldTest, NullOrEmptyLeavesNoClip) {
  for (const char* none : {"null", R"("")"}) {
    LoadWithClip(none);
    auto* source = engine->FindByPath("Manager/Win")->GetComponent<engine::AudioSource>();
    EXPECT_FALSE(source->clip) << none;
    // Removes this round's objects at once, so that FindByPath in the next round cannot return the
    // source left from this one.
    engine->DestroyImmediate(*engine->FindByPath("Manager"));
  }
}

TEST_F(ClipFieldTest, AMissingClipNamesTheFileObjectAndField) {
  try {
    LoadWithClip(R"("Wiin")");
    FAIL() << "the scene loaded";
  } catch (const DataError& e) {
    // The message has to lead from the scene file to the full object path, the component field and
    // the misspelt sound, with the loader's own reason kept at the end of that trail.
    EXPECT_THAT(e.what(), AllOf(HasSubstr("scenes/Sounds.json"), HasSubstr("Manager/Win"),
                                HasSubstr("AudioSource.clip'"), HasSubstr("sound 'Wiin'"),
                                HasSubstr("no such sound file")));
  }
}

TEST_F(ClipFieldTest, ANonStringClipIsRefused) {
  // The number 5 is valid JSON, so it is the clip field and not the parser that has to refuse it.
  EXPECT_THAT([&] { LoadWithClip("5"); },
              ::testing::ThrowsMessage<DataError>(AllOf(
                  HasSubstr("AudioSource.clip'"), HasSubstr("expected the name of a sound"))));
}

}  // namespace
