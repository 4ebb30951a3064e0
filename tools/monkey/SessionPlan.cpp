/*
 * Turns a seed into the full script of a session: ad mode, starting save, and one to four runs
 * with their lengths and endings. The ad mode follows from the seed itself; PlanSession() draws
 * the rest from one generator in a fixed sequence, so the same seed and scale give the same plan,
 * and an added or moved draw changes what follows it.
 */
#include "tools/monkey/SessionPlan.h"

#include <algorithm>
#include <random>

namespace monkey {

const char* KillName(Kill kill) {
  switch (kill) {
    case Kill::None:
      return "none";
    case Kill::AtStart:
      return "at start-up";
    case Kill::AtFrame:
      return "at a frame";
    case Kill::AtCommit:
      return "inside a commit";
  }
  return "";
}

const char* StartName(Start start) {
  switch (start) {
    case Start::Fresh:
      return "fresh";
    case Start::FarLevel:
      return "far-level";
    case Start::OddBalance:
      return "odd-balance";
    case Start::Challenges:
      return "challenges";
    case Start::Skins:
      return "skins";
    case Start::Tools:
      return "tools";
    case Start::OddTypes:
      return "odd-types";
    case Start::Pending:
      return "pending";
    case Start::Mixed:
      return "mixed";
  }
  return "";
}

std::vector<std::string> AdsArguments(const std::string& mode) {
  if (mode == "player" || mode.empty()) return {};
  return {"--ads", mode};
}

SessionPlan PlanSession(uint64_t seed, double scale) {
  std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ull + 17);
  auto below = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
  SessionPlan plan;
  plan.seed = seed;
  // Every mode and every start in turn, so a short run covers them all.
  plan.ads = kAdModes[seed % std::size(kAdModes)];
  // One third are Fresh; the rest draw 1 to 8, which relies on Fresh being first in Start and on
  // kStarts matching the enum.
  plan.start = below(3) == 0 ? Start::Fresh : static_cast<Start>(1 + below(kStarts - 1));
  const int runs = 1 + below(4);
  for (int i = 0; i < runs; ++i) {
    RunPlan run;
    run.gameSeed = rng() % 1000000000;
    run.playerSeed = rng();
    run.seconds = std::max(5.0, (15 + below(136)) * scale);
    const bool last = i + 1 == runs;
    // A last run quits normally for 0 to 74. Otherwise 42 leaves 2 when divided by 20 and is
    // killed at start-up, 44 is even and hits a commit, and 47 hits a frame.
    const int how = below(100);
    if (last && how < 75) {
      run.kill = Kill::None;
    } else if (how % 20 < 3) {
      run.kill = Kill::AtStart;
      run.killMicros = below(150000);
    } else if (how % 2 == 0) {
      run.kill = Kill::AtCommit;
      run.killCommit = 1 + below(10);
    } else {
      run.kill = Kill::AtFrame;
      run.killFrame = 30 + below(std::max(1, static_cast<int>(run.seconds * 60)));
    }
    plan.runs.push_back(run);
  }
  return plan;
}

}  // namespace monkey
