#pragma once
#include <string>

// Runs the game program with arguments (no shell quoting: arguments are simple words) and
// collects its exit status and everything it printed.
struct RunResult {
  int status = -1;
  std::string output;
};

RunResult RunGame(const std::string& arguments);
// The same, with the program started through a wrapper command (such as xvfb-run).
RunResult RunGameWith(const std::string& wrapper, const std::string& arguments);
// A fresh folder under the system's temporary folder, removed by the destructor.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& tag);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
