// Start-up of the real program in a window: from the moment it is started to the moment its
// first frame is swapped to the screen. Run it under an X server (scripts/with-xvfb for the
// software GL of a machine without a screen). Each run starts the program afresh, with an empty
// save folder and no sound card assumed; the programs named on the command line are started in
// turn, run after run, so that a comparison of two builds sees the same machine load.
//
//   StartupBench [--runs N] [PROGRAM...]     (default: the poddrop of this build)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

long long NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Milliseconds from fork to the first swap; negative when the program did not show a frame.
double TimeOneStart(const std::string& program, const std::string& saveDir) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  const long long start = NowNs();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 3);  // the probe's descriptor, the one that survives exec
    setenv("POD_FIRST_SWAP_FD", "3", 1);
    setenv("LD_PRELOAD", POD_PROBE_PATH, 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(program.c_str(), program.c_str(), "--frames", "3", "--seed", "1", "--save-dir",
          saveDir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return -1;
  }
  char line[64] = {};
  size_t got = 0;
  while (got < sizeof line - 1) {
    const ssize_t n = read(fds[0], line + got, sizeof line - 1 - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
    if (std::memchr(line, '\n', got)) break;
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (got == 0) return -1;
  return static_cast<double>(std::atoll(line) - start) / 1e6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 11;
  std::vector<std::string> programs;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (a.rfind("--", 0) == 0) {
      std::fprintf(stderr, "usage: %s [--runs N] [PROGRAM...]\n", argv[0]);
      return 2;
    } else {
      programs.push_back(a);
    }
  }
  if (programs.empty()) programs.push_back(POD_GAME_PATH);
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "StartupBench needs an X server: run it as scripts/with-xvfb %s\n",
                 argv[0]);
    return 2;
  }
  std::error_code ec;
  const std::filesystem::path saves =
      std::filesystem::temp_directory_path() / ("pod-startup-" + std::to_string(getpid()));
  std::vector<std::vector<double>> times(programs.size());
  // One start of each first, not counted: it brings the files into the page cache.
  for (int run = -1; run < runs; ++run) {
    for (size_t p = 0; p < programs.size(); ++p) {
      const std::filesystem::path dir = saves / std::to_string(p) / std::to_string(run + 1);
      std::filesystem::create_directories(dir, ec);
      const double ms = TimeOneStart(programs[p], dir.string());
      if (ms < 0) {
        std::fprintf(stderr, "%s showed no frame (does it open a window here?)\n",
                     programs[p].c_str());
        std::filesystem::remove_all(saves, ec);
        return 1;
      }
      if (run >= 0) times[p].push_back(ms);
    }
  }
  std::filesystem::remove_all(saves, ec);
  std::printf("exec to first swapped frame, median of %d starts (min, max):\n", runs);
  for (size_t p = 0; p < programs.size(); ++p) {
    const auto [lo, hi] = std::minmax_element(times[p].begin(), times[p].end());
    std::printf("  %8.1f ms  (%.1f, %.1f)  %s\n", Median(times[p]), *lo, *hi, programs[p].c_str());
  }
  std::printf("figure startup.median_ms %.1f\n", Median(times[0]));
  for (size_t p = 1; p < programs.size(); ++p)
    std::printf("  ratio %s / %s: %.2f\n", programs[p].c_str(), programs[0].c_str(),
                Median(times[p]) / Median(times[0]));
  return 0;
}
