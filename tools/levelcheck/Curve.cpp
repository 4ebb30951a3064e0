/*
 * Holds measured levels to the difficulty limits below and prints them as a table. A level's
 * difficulty is the share of careless runs that were lost. CheckCurve makes one pass, collecting a
 * line for each broken rule and summing the loop levels, whose average it judges at the end.
 * FormatTable makes its own pass and judges nothing.
 */
#include "tools/levelcheck/Curve.h"

#include <cstdio>

namespace {

// Levels 1 to 3 teach: dumping the balls in still wins. Later levels need care.
constexpr int kLastTeachingLevel = 3;
// Levels 4 to 9 must cost the careless player 30 % of the runs, levels from 10 on 60 %.
constexpr int kFirstHardLevel = 4;
constexpr double kHardShare = 0.30;
constexpr int kFirstHarderLevel = 10;
constexpr double kHarderShare = 0.60;
constexpr double kLoopAverage = 0.50;
constexpr double kLoopFloor = 0.30;
// From this level on, a careful pile has to come close to the line.
constexpr int kFirstTightLevel = 6;
constexpr float kMaxSlack = 1.5f;
// Fewer careless runs than this say too little about a level's share to hold it to the curve.
constexpr int kMinRuns = 20;

std::string Where(const LevelStats& s) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "level %d (%s)", s.level, s.name.c_str());
  return buf;
}

// Rounds for display only, while the rules compare the exact share: 0.296 prints as "30 %" and is
// still under a floor of 0.30.
std::string Percent(double share) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.0f %%", share * 100);
  return buf;
}

}  // namespace

std::vector<std::string> CheckCurve(const std::vector<LevelStats>& levels, bool wholeLoop) {
  std::vector<std::string> faults;
  double loopSum = 0;
  int loopCount = 0;
  for (const LevelStats& s : levels) {
    const double d = s.difficulty();
    if (!s.patientWon) {
      faults.push_back(Where(s) + ": the patient player did not win it in 3 attempts");
    } else if (s.level >= kFirstTightLevel && s.slack > kMaxSlack) {
      char buf[128];
      std::snprintf(buf, sizeof buf,
                    ": the patient player's pile ends %.2f ball diameters below "
                    "the line (at most %.1f)",
                    s.slack, kMaxSlack);
      faults.push_back(Where(s) + buf);
    }
    // The patient player's rules above have already been applied. A level skipped here also stays
    // out of the loop average.
    if (s.carelessRuns < kMinRuns) continue;
    if (s.level <= kLastTeachingLevel && s.carelessLosses > 0) {
      faults.push_back(Where(s) + ": a teaching level, yet the careless player lost " +
                       std::to_string(s.carelessLosses) + " of " + std::to_string(s.carelessRuns) +
                       " runs");
    }
    const double floor = s.level >= kFirstHarderLevel ? kHarderShare
                         : s.level >= kFirstHardLevel ? kHardShare
                                                      : 0.0;
    if (d < floor) {
      faults.push_back(Where(s) + ": the careless player loses only " + Percent(d) +
                       " of its runs (at least " + Percent(floor) + ")");
    }
    if (s.loop) {
      loopSum += d;
      ++loopCount;
      // Checked besides the floor for the level's number, so loop level 12 at 25 % gives two
      // lines: under 60 % and under 30 %.
      if (d < kLoopFloor)
        faults.push_back(Where(s) + ": a loop level under " + Percent(kLoopFloor));
    }
  }
  // Loop levels at 0.45 and 0.52 average 0.485 and fail, though each is above the loop floor. The
  // count test avoids dividing by zero.
  if (wholeLoop && loopCount > 0 && loopSum / loopCount < kLoopAverage) {
    faults.push_back("the loop list averages " + Percent(loopSum / loopCount) + " (at least " +
                     Percent(kLoopAverage) + ")");
  }
  return faults;
}

std::string FormatTable(const std::vector<LevelStats>& levels) {
  std::string out;
  char line[200];
  std::snprintf(line, sizeof line, "%5s  %-7s %-9s %-8s %8s %6s %8s %10s\n", "level", "list", "pod",
                "patient", "attempts", "slack", "careless", "difficulty");
  out += line;
  double loopSum = 0;
  int loopCount = 0;
  for (const LevelStats& s : levels) {
    char list[16];
    std::snprintf(list, sizeof list, "%s %2d", s.loop ? "loop" : "start", s.entry);
    char careless[24];
    // This column shows wins, the last one losses: 12 losses in 20 runs print as "8/20" and 60 %.
    std::snprintf(careless, sizeof careless, "%d/%d", s.carelessRuns - s.carelessLosses,
                  s.carelessRuns);
    std::snprintf(line, sizeof line, "%5d  %-7s %-9s %-8s %8d %6.2f %8s %9.0f%%\n", s.level, list,
                  s.pod.c_str(), s.patientWon ? "won" : "NOT WON", s.patientAttempts, s.slack,
                  careless, s.difficulty() * 100);
    out += line;
    // Levels with few careless runs count here too, so this average can differ from the one
    // CheckCurve judges.
    if (s.loop) {
      loopSum += s.difficulty();
      ++loopCount;
    }
  }
  if (loopCount > 0) {
    std::snprintf(line, sizeof line, "loop list average difficulty: %.0f %% over %d levels\n",
                  loopSum / loopCount * 100, loopCount);
    out += line;
  }
  return out;
}
