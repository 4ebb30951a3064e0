#pragma once
#include <cstdint>
#include <string>

namespace monkey {

// One run of the game in the process of its own that the monkey may kill: the game starts on
// the save as the program does, the random player plays it through the script runner, and
// everything the monkey checks goes out on the standard output (see Wire.h).
struct ChildOptions {
  std::string dataDir;
  std::string saveDir;
  std::string ads;  // a mode of --ads
  uint64_t gameSeed = 1;
  uint64_t playerSeed = 1;
  double seconds = 60;  // game time to play before quitting
  // A fault planted for the monkey's own tests, a few seconds into play: "crash" (a segfault),
  // "hang" (the frames stop) or "unlogged" (coins stored without a payment); empty: none.
  std::string fault;
};

// The process's exit status: 0 after a normal quit, 3 when the game threw.
int RunChild(const ChildOptions& options);

}  // namespace monkey
