#pragma once
#include <string>
#include <vector>

// What the checker measured on one level.
struct LevelStats {
  int level = 0;  // 1-based, in play order over both lists
  bool loop = false;
  int entry = 0;  // 1-based within its list
  std::string name;
  std::string pod;
  bool patientWon = false;
  int patientAttempts = 0;
  float slack = 0;  // in diameters of the level's largest ball
  double patientSeconds = 0;
  int carelessRuns = 0;
  int carelessLosses = 0;
  // Why its data makes it unwinnable; empty when there is room to win it.
  std::string unwinnable;

  double difficulty() const {
    return carelessRuns > 0 ? static_cast<double>(carelessLosses) / carelessRuns : 0;
  }
};

// The difficulty curve the levels keep. Each rule that a level, or the loop list as a whole,
// breaks gives one line saying what and where. `wholeLoop` says whether every loop level was
// measured, so that the loop list's average means something.
std::vector<std::string> CheckCurve(const std::vector<LevelStats>& levels, bool wholeLoop);
// The table of every measured level and, under it, the loop list's average.
std::string FormatTable(const std::vector<LevelStats>& levels);
