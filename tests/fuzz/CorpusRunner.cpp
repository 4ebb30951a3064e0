// Runs a fuzz target without clang's libFuzzer, so that every build checks it:
//
//   corpus_NAME FOLDER...                replays every file of the folders as it is
//   corpus_NAME --mutate N [--seed S] [--only I] [--write FILE] [--timeout SECONDS] FOLDER...
//                                        feeds it N changed copies of those files
//
// Changed copies come from tests/fuzz/Mutator.h: run I changes file I mod the number of files
// (every file gets its turn) with a generator seeded by S and I, and a copy made from a shipped
// file is played in that file's place. Each input is named before it runs, so the last line
// printed before a crash names it; `--only I --write FILE` makes run I's input again. An input
// that runs longer than the time-out (120 s) is a hang: the runner says which and aborts.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/fuzz/DataFileFuzzer.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/Mutator.h"
#include "tests/fuzz/Watchdog.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  uint64_t mutate = 0;  // 0: replay the files as they are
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
    if (arg == "--mutate" && hasValue && ParseNumber(argv[i + 1], o.mutate)) {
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
      std::fprintf(stderr, "corpus runner: unknown option or missing value: %s\n", arg.c_str());
      return false;
    } else {
      o.folders.push_back(arg);
    }
  }
  if (o.folders.empty()) std::fprintf(stderr, "corpus runner: no corpus folders given\n");
  return !o.folders.empty();
}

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

void Run(Watchdog& watchdog, const std::string& name, const std::string& input) {
  std::printf("%s\n", name.c_str());
  std::fflush(stdout);
  watchdog.Arm(name);
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  watchdog.Disarm();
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
      std::fprintf(stderr, "corpus runner: cannot read the folder %s: %s\n", folder.c_str(),
                   ec.message().c_str());
      return 2;
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "corpus runner: the folders hold no files\n");
    return 1;
  }
  std::sort(files.begin(), files.end());

  Watchdog watchdog(o.timeout);
  if (o.mutate == 0 && !o.only) {
    for (const fs::path& file : files) Run(watchdog, file.string(), Read(file));
    std::printf("%zu inputs replayed\n", files.size());
    return 0;
  }
  const uint64_t first = o.only.value_or(0);
  const uint64_t last = o.only ? *o.only + 1 : o.mutate;
  for (uint64_t run = first; run < last; ++run) {
    const fs::path& file = files[run % files.size()];
    Mutator mutator(o.seed * 0x9e3779b97f4a7c15ull + run);
    std::string what;
    const std::string input = mutator.Mutate(Read(file), &what);
    if (!o.write.empty()) {
      std::ofstream out(o.write, std::ios::binary | std::ios::trunc);
      out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    SetInputOrigin(ShippedPlace(file));
    Run(watchdog, "run " + std::to_string(run) + " (" + file.string() + ": " + what + ")", input);
  }
  SetInputOrigin({});
  std::printf("%llu changed inputs made from %zu files ran; none aborted or hung\n",
              static_cast<unsigned long long>(last - first), files.size());
  return 0;
}
