#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace monkey {

// How a run of the game ends: the player quits when its time is up, or the monkey kills it
// at start-up, after a number of frames, or the moment a commit begins.
enum class Kill { None, AtStart, AtFrame, AtCommit };
const char* KillName(Kill kill);

struct RunPlan {
  uint64_t gameSeed = 1;
  uint64_t playerSeed = 1;
  double seconds = 60;  // game time before the player quits
  Kill kill = Kill::None;
  int64_t killFrame = 0;
  int killCommit = 0;  // the n-th commit begun in the run, from 1
  int killMicros = 0;  // after the process starts
};

// What a session starts from.
enum class Start {
  Fresh,
  FarLevel,
  OddBalance,
  Challenges,
  Skins,
  Tools,
  OddTypes,
  Pending,
  Mixed
};
inline constexpr int kStarts = 9;
const char* StartName(Start start);

// A session: one ad mode, one save from its start, and runs of the game one after another on
// it, all but the last killed (the last maybe too).
struct SessionPlan {
  uint64_t seed = 0;
  std::string ads;
  Start start = Start::Fresh;
  std::vector<RunPlan> runs;
};

// The modes of the game's --ads, and "player": the game's own data decides (a network that
// fills most loads, with a player who closes the video once it has paid).
inline constexpr const char* kAdModes[] = {"watch",     "close", "fail-load",
                                           "fail-show", "none",  "player"};
// The game program's arguments for a mode: none for "player".
std::vector<std::string> AdsArguments(const std::string& mode);

// The plan a seed gives; `scale` shortens or lengthens every run's game time.
SessionPlan PlanSession(uint64_t seed, double scale);

}  // namespace monkey
