#pragma once
// What the benchmark programs share before they time anything: the ball counts from their
// command line, a quiet engine on the game's data, and a fresh save folder for a session.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace bench {

// The ball counts given on the command line, or `defaults` where none are; nothing, after the
// usage line on stderr, where an argument is not a positive count.
inline std::optional<std::vector<int>> BallCounts(int argc, char** argv,
                                                  std::vector<int> defaults) {
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) {
    const int n = std::atoi(argv[i]);
    if (n <= 0) {
      std::fprintf(stderr, "usage: %s [BALL_COUNT...]\n", argv[0]);
      return std::nullopt;
    }
    counts.push_back(n);
  }
  if (counts.empty()) return defaults;
  return counts;
}

// Options of a fresh engine on the game's data with the given seed. The log's echo goes off, so
// that only the benchmark's own lines reach the terminal.
inline engine::EngineOptions QuietOptions(uint64_t seed = 1) {
  engine::Log::SetEcho(false);
  engine::EngineOptions options;
  options.dataDir = POD_DATA_DIR;
  options.seed = seed;
  return options;
}

// A fresh save folder for one session, removed afterwards: the game writes its progress there.
class SaveFolder {
 public:
  // `name` tells the folders of the benchmarks apart: $TMPDIR/poddrop-NAME-XXXXXX, /tmp when
  // TMPDIR is not set (so that a run can put its saves on another file system).
  explicit SaveFolder(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/poddrop-" + name + "-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  SaveFolder(const SaveFolder&) = delete;
  SaveFolder& operator=(const SaveFolder&) = delete;
  ~SaveFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }

  // The save file in the folder; empty (an in-memory store) where no folder could be made.
  std::string SavePath() const { return path_.empty() ? std::string() : path_ + "/save.db"; }

 private:
  std::string path_;
};

}  // namespace bench
