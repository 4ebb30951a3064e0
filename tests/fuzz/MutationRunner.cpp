// Feeds a fuzz target changed copies of the files of its corpus folders (tests/fuzz/Mutator.h),
// so that every build tries data no one has written yet without clang's libFuzzer:
//
//   mutate_NAME [--runs N] [--seed S] [--only I] [--write FILE] [--timeout SECONDS] FOLDER...
//
// Run I changes file I mod the number of files (every file gets its turn) with a generator
// seeded by S and I; each run is named before it starts, so the last line printed before a
// crash names its input, and `--only I --write FILE` makes that input again. An input that
// runs longer than the time-out is a hang: the runner says which and aborts.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/fuzz/DataFileFuzzer.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/Mutator.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  uint64_t runs = 100;
  uint64_t seed = 1;
  std::optional<uint64_t> only;
  std::string write;
  double timeout = 120;
  std::vector<std::string> folders;
};

bool ParseNumber(const char* text, uint64_t& out) {
  char* end = nullptr;
  out = std::strtoull(text, &end, 10);
  return end != text && *end == '\0';
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    uint64_t n = 0;
    if (arg == "--runs" && hasValue && ParseNumber(argv[i + 1], o.runs)) {
      ++i;
    } else if (arg == "--seed" && hasValue && ParseNumber(argv[i + 1], o.seed)) {
      ++i;
    } else if (arg == "--only" && hasValue && ParseNumber(argv[i + 1], n)) {
      o.only = n;
      ++i;
    } else if (arg == "--write" && hasValue) {
      o.write = argv[++i];
    } else if (arg == "--timeout" && hasValue && ParseNumber(argv[i + 1], n) && n > 0) {
      o.timeout = static_cast<double>(n);
      ++i;
    } else if (arg.rfind("--", 0) == 0) {
      std::fprintf(stderr, "mutate: unknown option or missing value: %s\n", arg.c_str());
      return false;
    } else {
      o.folders.push_back(arg);
    }
  }
  if (o.folders.empty()) std::fprintf(stderr, "mutate: no corpus folders given\n");
  return !o.folders.empty();
}

// Aborts the process when one input runs past its time: a loop that never ends would otherwise
// hold the test until CTest's own time-out, which names no input.
class Watchdog {
 public:
  explicit Watchdog(double seconds) : limit_(seconds), thread_([this] { Watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void Arm(std::string what) {
    std::lock_guard<std::mutex> lock(mutex_);
    what_ = std::move(what);
    deadline_ = std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(limit_));
    armed_ = true;
    wake_.notify_all();
  }
  void Disarm() {
    std::lock_guard<std::mutex> lock(mutex_);
    armed_ = false;
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
      if (!armed_) {
        wake_.wait(lock);
        continue;
      }
      if (wake_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ && !stop_ &&
          std::chrono::steady_clock::now() >= deadline_) {
        std::fprintf(stderr, "hang: %s is still running after %.0f s\n", what_.c_str(), limit_);
        std::fflush(stderr);
        std::abort();
      }
    }
  }

  double limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string what_;
  std::chrono::steady_clock::time_point deadline_;
  bool armed_ = false;
  bool stop_ = false;
  std::thread thread_;
};

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The file's place under the shipped data folder ("templates/balls/Ball0.json"), or empty for a
// file of the committed corpus.
std::string ShippedPlace(const fs::path& file) {
  std::error_code ec;
  const fs::path data = fs::weakly_canonical(POD_DATA_DIR, ec);
  const fs::path at = fs::weakly_canonical(file, ec);
  const fs::path relative = at.lexically_relative(data);
  if (relative.empty() || *relative.begin() == "..") return {};
  return relative.generic_string();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) return 2;
  std::vector<fs::path> files;
  for (const std::string& folder : o.folders) {
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    if (ec) {
      std::fprintf(stderr, "mutate: cannot read the folder %s: %s\n", folder.c_str(),
                   ec.message().c_str());
      return 2;
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "mutate: the folders hold no files\n");
    return 2;
  }
  std::sort(files.begin(), files.end());

  Watchdog watchdog(o.timeout);
  const uint64_t first = o.only.value_or(0);
  const uint64_t last = o.only ? *o.only + 1 : o.runs;
  for (uint64_t run = first; run < last; ++run) {
    const fs::path& file = files[run % files.size()];
    Mutator mutator(o.seed * 0x9e3779b97f4a7c15ull + run);
    std::string what;
    const std::string input = mutator.Mutate(Read(file), &what);
    const std::string name =
        "run " + std::to_string(run) + " (" + file.string() + ": " + what + ")";
    std::printf("%s\n", name.c_str());
    std::fflush(stdout);
    if (!o.write.empty()) {
      std::ofstream out(o.write, std::ios::binary | std::ios::trunc);
      out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    SetInputOrigin(ShippedPlace(file));
    watchdog.Arm(name);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    watchdog.Disarm();
  }
  std::printf("%llu changed inputs made from %zu files ran; none aborted or hung\n",
              static_cast<unsigned long long>(last - first), files.size());
  return 0;
}
