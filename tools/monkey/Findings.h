#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/monkey/SessionCheck.h"
#include "tools/monkey/SessionPlan.h"

namespace monkey {

// A run that broke something, with what it takes to play it again.
struct Finding {
  SessionPlan plan;
  std::string startSaid;  // what the session's first save held
  size_t run = 0;
  std::string runStart;  // a folder holding the save as the run found it
  std::vector<std::string> actions;
  Ending how = Ending::Quit;
  bool insideCommit = false;
  int64_t frame = 0;
  double time = 0;
  std::vector<std::string> transcripts;  // each run's output, up to this one
  std::string dataDir;
};

// Writes a run's actions as a script file of the game's.
void WriteActions(const std::string& file, const std::vector<std::string>& actions,
                  const std::string& ending = "");

// Prints each violation with the session's seed and the run's actions (`full`), or in a line
// with its seed, and leaves the save the run started on, its actions, the output of the
// session's runs and a replay command in a folder of the session's under `findingsDir`.
void ReportFindings(const std::string& findingsDir, const Finding& finding,
                    const std::vector<Violation>& found, bool full);

}  // namespace monkey
