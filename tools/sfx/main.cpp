// Renders the game's sound effects into data/sounds.
//   sfx [DIR]          writes DIR/NAME.wav for every effect (DIR defaults to the repository's)
//   sfx --check [DIR]  writes nothing; fails when a file in DIR differs from what would be written
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/sfx/Effects.h"
#include "tools/sfx/WavFile.h"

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
  for (const auto& effect : sfx::Effects()) {
    const std::string path = dir + "/" + effect.name + ".wav";
    const auto bytes = sfx::EncodeWav(effect.render());
    if (check) {
      if (sfx::ReadFile(path) != bytes) {
        std::fprintf(stderr, "sfx: %s is missing or out of date; run sfx to render it again\n",
                     path.c_str());
        ++stale;
      }
    } else if (!sfx::WriteFile(path, bytes)) {
      std::fprintf(stderr, "sfx: cannot write %s\n", path.c_str());
      return 1;
    } else {
      std::printf("%s: %.3f s\n", path.c_str(),
                  static_cast<double>(bytes.size() - 44) / 2 / sfx::kRate);
    }
  }
  return stale == 0 ? 0 : 1;
}
