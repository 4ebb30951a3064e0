// The game's shipped sounds, checked as a player would hear them: every effect plays, is short,
// as loud as the others and starts and ends without a click; the music is a long, seamless,
// quiet loop in a small file.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "platform/audio/AudioClip.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioClip;

constexpr const char* kMusic = "Music";

std::string SoundsDir() {
  return std::string(POD_TEST_DATA_DIR) + "/sounds";
}

std::vector<fs::path> EffectFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(SoundsDir())) {
    if (entry.path().extension() == ".wav" && entry.path().stem() != kMusic)
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::shared_ptr<const AudioClip> Load(const fs::path& file) {
  return AudioClip::LoadFile(file.stem().string(), file.string());
}

double Sample(int16_t s) {
  return s / 32768.0;
}

double RmsDb(const std::vector<int16_t>& d) {
  double energy = 0;
  for (int16_t s : d) energy += Sample(s) * Sample(s);
  return 10.0 * std::log10(energy / static_cast<double>(d.size()));
}

TEST(SoundFiles, TheGameHasItsEffectsAndItsMusic) {
  std::set<std::string> names;
  for (const auto& f : EffectFiles()) names.insert(f.stem().string());
  for (const char* effect :
       {"Spawn", "Win", "Boom", "Shake", "Coin", "OpenChest", "Impact", "Click", "Fail", "Tick"})
    EXPECT_TRUE(names.count(effect)) << effect << ".wav is missing";
  EXPECT_TRUE(fs::exists(SoundsDir() + "/" + kMusic + ".wav"));
}

TEST(SoundFiles, EveryEffectIsShortLoudAndClickFree) {
  const auto files = EffectFiles();
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    auto clip = Load(file);
    EXPECT_LT(clip->length(), 1.05f);
    EXPECT_GT(clip->length(), 0.04f);

    double peak = 0;
    for (int16_t s : clip->data()) peak = std::max(peak, std::abs(Sample(s)));
    // At most -1 dBFS (0.89), never clipped.
    EXPECT_LT(peak, 0.9);
    EXPECT_GT(peak, 0.5);

    // A sound that starts or stops away from zero clicks.
    const auto& d = clip->data();
    EXPECT_LT(std::abs(d.front()), 330);
    EXPECT_LT(std::abs(d.back()), 330);
  }
}

// No effect drowns another out: the loudest and the quietest clip, by their RMS, are within 3 dB
// of each other.
TEST(SoundFiles, EveryEffectIsWithinThreeDecibelsOfTheOthers) {
  std::map<double, std::string> byLoudness;
  for (const auto& file : EffectFiles())
    byLoudness[RmsDb(Load(file)->data())] = file.stem().string();
  ASSERT_GE(byLoudness.size(), 2u);
  const auto quietest = *byLoudness.begin();
  const auto loudest = *byLoudness.rbegin();
  EXPECT_LE(loudest.first - quietest.first, 3.0)
      << loudest.second << " is " << loudest.first << " dB RMS, " << quietest.second << " "
      << quietest.first << " dB";
}

TEST(SoundFiles, TheMusicIsALongSeamlessLoopInASmallFile) {
  const fs::path file = SoundsDir() + "/" + kMusic + ".wav";
  auto music = Load(file);
  EXPECT_GE(music->length(), 60.0f);
  EXPECT_LE(music->length(), 120.0f);
  // The browser downloads it with the game: a minute of compressed mono stays under 400 kB.
  EXPECT_LT(fs::file_size(file), 400u * 1000u);

  // Going round, the last sample leads into the first as any sample leads into the next.
  const auto& d = music->data();
  double step = 0;
  for (size_t i = 1; i < d.size(); ++i) step += std::abs(Sample(d[i]) - Sample(d[i - 1]));
  step /= static_cast<double>(d.size() - 1);
  EXPECT_LT(std::abs(Sample(d.front()) - Sample(d.back())), 3.0 * step);

  // No silent stretch in it, and no second of it much louder than the rest.
  const size_t second = static_cast<size_t>(music->frequency());
  double loudest = -200, quietest = 0;
  for (size_t at = 0; at + second <= d.size(); at += second) {
    const double db = RmsDb(std::vector<int16_t>(d.begin() + static_cast<long>(at),
                                                 d.begin() + static_cast<long>(at + second)));
    loudest = std::max(loudest, db);
    quietest = std::min(quietest, db);
  }
  EXPECT_GT(quietest, -30.0);
  EXPECT_LT(loudest - quietest, 12.0);
}

}  // namespace
