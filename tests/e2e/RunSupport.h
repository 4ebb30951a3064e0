#pragma once
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

// Runs the game program with arguments (no shell quoting: arguments are simple words) and
// collects its exit status and everything it printed.
struct RunResult {
  int status = -1;
  std::string output;
};

RunResult RunGame(const std::string& arguments);
// The same, with the program started through a wrapper command (such as xvfb-run).
RunResult RunGameWith(const std::string& wrapper, const std::string& arguments);
// A temporary folder whose path reads as text, the way a command line takes it.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& tag);
  const std::string& path() const { return path_; }
  // Writes a script of the game's actions, one a line, into the folder; returns its path.
  std::string WriteScript(const std::string& name, const std::vector<std::string>& lines) const;

 private:
  testing_support::TempFolder folder_;
  std::string path_;
};
