// Renders the game's sounds into data/sounds: every effect and the music loop.
//   sfx [DIR]          writes DIR/NAME.wav for every sound (DIR defaults to the repository's)
//   sfx --check [DIR]  writes nothing; fails when a file in DIR differs from what would be written
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/sfx/Effects.h"
#include "tools/sfx/Music.h"
#include "tools/sfx/WavFile.h"

namespace {

struct Sound {
  std::string name;
  sfx::Buffer samples;
  int rate;
  std::vector<unsigned char> bytes;
};

// A music block of 1225 samples (616 bytes) divides the 64-second loop into whole blocks.
constexpr int kMusicBlock = 1225;

std::vector<Sound> Sounds() {
  std::vector<Sound> sounds;
  for (const auto& effect : sfx::Effects()) {
    sfx::Buffer b = sfx::Rendered(effect);
    auto bytes = sfx::EncodeWav(b);
    sounds.push_back({effect.name, std::move(b), sfx::kRate, std::move(bytes)});
  }
  sfx::Buffer music = sfx::Music();
  auto bytes = sfx::EncodeImaAdpcmWav(music, sfx::kMusicRate, kMusicBlock);
  sounds.push_back({"Music", std::move(music), sfx::kMusicRate, std::move(bytes)});
  return sounds;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::string dir = POD_SOUNDS_DIR;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--check") == 0) {
      check = true;
    } else if (argv[i][0] == '-') {
      std::fprintf(stderr, "sfx: unknown option '%s'\nusage: sfx [--check] [DIR]\n", argv[i]);
      return 2;
    } else {
      dir = argv[i];
    }
  }
  int stale = 0;
  for (const Sound& sound : Sounds()) {
    const std::string path = dir + "/" + sound.name + ".wav";
    if (check) {
      if (sfx::ReadFile(path) != sound.bytes) {
        std::fprintf(stderr, "sfx: %s is missing or out of date; run sfx to render it again\n",
                     path.c_str());
        ++stale;
      }
    } else if (!sfx::WriteFile(path, sound.bytes)) {
      std::fprintf(stderr, "sfx: cannot write %s\n", path.c_str());
      return 1;
    } else {
      std::printf("%s: %.3f s at %d Hz, RMS %.1f dB, peak %.1f dB, %zu bytes\n", path.c_str(),
                  static_cast<double>(sound.samples.size()) / sound.rate, sound.rate,
                  sfx::RmsDb(sound.samples), sfx::PeakDb(sound.samples), sound.bytes.size());
    }
  }
  return stale == 0 ? 0 : 1;
}
