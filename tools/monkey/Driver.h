#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace monkey {

struct DriverOptions {
  std::string self;  // this program, which runs each game as a child
  std::string dataDir;
  std::string workDir;      // the saves of the sessions under way
  std::string findingsDir;  // a folder per session that broke something
  std::string replayGame;   // the game program, to replay runs with; empty: none replayed
  int replays = 0;          // runs to replay through the game's --script and compare
  uint64_t firstSeed = 1;
  int sessions = 100;
  int jobs = 4;
  double scale = 1;         // of every run's game time
  double hangSeconds = 30;  // without a sign of life, a game is hung
  bool verbose = false;     // a line per session
  // Kinds of violation only counted: a known fault being fixed does not hide the others.
  std::set<std::string> ignore;
  // Sessions of each kind of violation printed in full, with their actions; the others get
  // a line each (their findings folder is written all the same).
  int fullReports = 3;
  // A fault for every game to plant, for the monkey's own tests (see ChildOptions).
  std::string childFault;
};

struct Figures {
  int sessions = 0;
  int runs = 0;
  long actions = 0;
  long frames = 0;
  double gameSeconds = 0;
  std::map<std::string, int> kills;  // by moment
  int killsInsideCommit = 0;
  int killsBeforeLedger = 0;
  int replayed = 0;
  std::map<std::string, int> violations;  // by kind
  std::map<std::string, int> ignored;     // by kind, as asked
  std::map<std::string, int> reached;     // wins, popups opened, payments by reason
  int violatedSessions = 0;
  double wallSeconds = 0;
  int Violations() const;
};

// Plays the sessions, `jobs` games at a time, prints every violation as it is found (with
// the seed, and the actions and save that replay it, also written to the findings folder),
// and returns the figures. Throws std::runtime_error when a game cannot be started at all.
Figures RunSessions(const DriverOptions& options);

}  // namespace monkey
