// Headless play: the bot plays a fixed set of levels from a fresh save, as `poddrop --headless
// --autoplay N --seed S` does, with frames of 1/60 s run as fast as they go. For every level it
// notes the game seconds the level took and the wall seconds spent on them; the figure is the
// median over the levels of game seconds per wall second (and the whole run's, for reference).
// Beside it, the same per second of the process's CPU time, which a busy machine moves much
// less (time off the CPU, waiting for the disk or for a core, is in the wall time only), and the
// commits the save took per level. The save is a file in a fresh folder under $TMPDIR (/tmp
// when it is not set), so `TMPDIR=/dev/shm` plays on tmpfs. A level the bot has not finished
// after 300 s of game time ends its session, reported.
//
//   PlayBench [LEVELS [SEED...]]      (default: the first 50 levels with each of the seeds 1 and 2)
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchStats.h"
#include "BotSession.h"
#include "app/Autoplay.h"
#include "platform/Engine.h"
#include "platform/Store.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The bot gives up on a level that goes on this long, as the game's own run does.
constexpr double kSecondsPerLevel = 300;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The commits the store has made, where it counts them (-1 where not: an older build compared
// side by side, `scripts/bench --against`).
template <class S>
int CommitsOf(const S& store) {
  if constexpr (requires { store.commits(); }) {
    return store.commits();
  } else {
    return -1;
  }
}

struct Session {
  std::vector<double> speeds;     // game seconds per wall second, one per level
  std::vector<double> cpuSpeeds;  // game seconds per CPU second, one per level
  double gameSeconds = 0;
  double wallSeconds = 0;
  double cpuSeconds = 0;
  int played = 0;
  int commits = 0;  // of the levels played, not of the start; -1: not counted
};

Session Play(int levels, uint64_t seed) {
  bench::BotSession session("play", levels, seed);
  const std::unique_ptr<engine::Engine>& e = session.game;
  Autoplay& bot = session.bot;
  Session s;
  double levelWall = 0;
  // Read once a level: the process's CPU clock is a system call, not a cheap read.
  double levelCpuStart = CpuSeconds();
  double levelGame = e->frameTime();
  const int commitsBefore = CommitsOf(e->store());
  const double sessionStart = bench::NowSeconds();
  const double sessionCpu = CpuSeconds();
  while (!e->quitRequested() && bot.played() < levels) {
    if (e->frameTime() - levelGame > kSecondsPerLevel) {
      std::printf("seed %llu: the bot did not finish level %d in %.0f s of game time\n",
                  static_cast<unsigned long long>(seed), bot.played() + 1, kSecondsPerLevel);
      break;
    }
    const double start = bench::NowSeconds();
    const int before = bot.played();
    bot.BeforeFrame(*e);
    // The bot asks the game to quit as its last level ends: that level still counts.
    if (!e->quitRequested()) e->Frame(kFrame);
    levelWall += bench::NowSeconds() - start;
    if (bot.played() != before) {
      const double game = e->frameTime() - levelGame;
      const double cpu = CpuSeconds();
      if (levelWall > 0) s.speeds.push_back(game / levelWall);
      if (cpu > levelCpuStart) s.cpuSpeeds.push_back(game / (cpu - levelCpuStart));
      levelWall = 0;
      levelCpuStart = cpu;
      levelGame = e->frameTime();
    }
  }
  s.wallSeconds = bench::NowSeconds() - sessionStart;
  s.cpuSeconds = CpuSeconds() - sessionCpu;
  s.gameSeconds = e->frameTime();
  s.played = bot.played();
  s.commits = commitsBefore < 0 ? -1 : CommitsOf(e->store()) - commitsBefore;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  int levels = 50;
  std::vector<uint64_t> seeds;
  for (int i = 1; i < argc; ++i) {
    char* end = nullptr;
    const unsigned long long n = std::strtoull(argv[i], &end, 10);
    if (!end || *end || n == 0) {
      std::fprintf(stderr, "usage: %s [LEVELS [SEED...]]\n", argv[0]);
      return 2;
    }
    if (i == 1) {
      levels = static_cast<int>(n);
    } else {
      seeds.push_back(n);
    }
  }
  if (seeds.empty()) seeds = {1, 2};
  std::vector<double> speeds, cpuSpeeds;
  double game = 0, wall = 0, cpu = 0;
  int played = 0, commits = 0;
  for (uint64_t seed : seeds) {
    const Session s = Play(levels, seed);
    std::printf(
        "seed %llu: %d levels, %.0f game s in %.2f wall s (%.2f CPU s), median level %.0fx "
        "(%.0fx of CPU time)",
        static_cast<unsigned long long>(seed), s.played, s.gameSeconds, s.wallSeconds, s.cpuSeconds,
        bench::Median(s.speeds), bench::Median(s.cpuSpeeds));
    if (s.commits >= 0) std::printf(", %d commits", s.commits);
    std::printf("\n");
    std::fflush(stdout);
    speeds.insert(speeds.end(), s.speeds.begin(), s.speeds.end());
    cpuSpeeds.insert(cpuSpeeds.end(), s.cpuSpeeds.begin(), s.cpuSpeeds.end());
    game += s.gameSeconds;
    wall += s.wallSeconds;
    cpu += s.cpuSeconds;
    played += s.played;
    commits = commits < 0 || s.commits < 0 ? -1 : commits + s.commits;
  }
  std::printf(
      "headless play, game seconds per wall second: median level %.0fx over %zu levels "
      "(whole run %.0fx); per CPU second %.0fx (whole run %.0fx)",
      bench::Median(speeds), speeds.size(), wall > 0 ? game / wall : 0, bench::Median(cpuSpeeds),
      cpu > 0 ? game / cpu : 0);
  if (commits >= 0 && played > 0) {
    std::printf("; %.2f commits a level", static_cast<double>(commits) / played);
  }
  std::printf("\n");
  std::printf("figure play.median_speed %.0f\n", bench::Median(speeds));
  std::printf("figure play.median_cpu_speed %.0f\n", bench::Median(cpuSpeeds));
  if (commits >= 0 && played > 0) {
    std::printf("figure play.commits_per_level %.2f\n", static_cast<double>(commits) / played);
  }
  return 0;
}
