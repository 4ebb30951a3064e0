// The game's shipped sound effects, checked as a player would hear them: every file plays, is
// short, loud enough and starts and ends without a click.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/audio/AudioClip.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioClip;

std::vector<fs::path> SoundFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(std::string(POD_TEST_DATA_DIR) + "/sounds")) {
    if (entry.path().extension() == ".wav") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(SoundFiles, TheGameHasItsSevenEffects) {
  std::set<std::string> names;
  for (const auto& f : SoundFiles()) names.insert(f.stem().string());
  for (const char* effect : {"Spawn", "Win", "Boom", "Shake", "Coin", "OpenChest", "Impact"})
    EXPECT_TRUE(names.count(effect)) << effect << ".wav is missing";
}

TEST(SoundFiles, EveryClipIsShortLoudAndClickFree) {
  const auto files = SoundFiles();
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    auto clip = AudioClip::LoadFile(file.stem().string(), file.string());
    EXPECT_LT(clip->length(), 1.0f);
    EXPECT_GT(clip->length(), 0.05f);

    double peak = 0, energy = 0;
    for (int16_t s : clip->data()) {
      peak = std::max(peak, std::abs(s / 32768.0));
      energy += (s / 32768.0) * (s / 32768.0);
    }
    const double rms = std::sqrt(energy / static_cast<double>(clip->data().size()));
    // Normalised to about -1 dBFS (0.89), never clipped.
    EXPECT_GT(peak, 0.8);
    EXPECT_LT(peak, 0.99);
    EXPECT_GT(rms, 0.02) << "nearly silent";

    // A sound that starts or stops away from zero clicks.
    const auto& d = clip->data();
    EXPECT_LT(std::abs(d.front()), 330);
    EXPECT_LT(std::abs(d.back()), 330);
  }
}

}  // namespace
