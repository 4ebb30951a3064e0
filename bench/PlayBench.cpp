// Headless play: the bot plays a fixed set of levels from a fresh save, as `poddrop --headless
// --autoplay N --seed S` does, with frames of 1/60 s run as fast as they go. For every level it
// notes the game seconds the level took and the wall seconds spent on them; the figure is the
// median over the levels of game seconds per wall second (and the whole run's, for reference).
// A level the bot has not finished after 300 s of game time ends its session, reported.
//
//   PlayBench [LEVELS [SEED...]]      (default: the first 50 levels with each of the seeds 1 and 2)
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchStats.h"
#include "BotSession.h"
#include "app/Autoplay.h"
#include "platform/Engine.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The bot gives up on a level that goes on this long, as the game's own run does.
constexpr double kSecondsPerLevel = 300;

struct Session {
  std::vector<double> speeds;  // game seconds per wall second, one per level
  double gameSeconds = 0;
  double wallSeconds = 0;
  int played = 0;
};

Session Play(int levels, uint64_t seed) {
  bench::BotSession session("play", levels, seed);
  const std::unique_ptr<engine::Engine>& e = session.game;
  Autoplay& bot = session.bot;
  Session s;
  double levelWall = 0;
  double levelGame = e->frameTime();
  const double sessionStart = bench::NowSeconds();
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
      if (levelWall > 0) s.speeds.push_back(game / levelWall);
      levelWall = 0;
      levelGame = e->frameTime();
    }
  }
  s.wallSeconds = bench::NowSeconds() - sessionStart;
  s.gameSeconds = e->frameTime();
  s.played = bot.played();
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
  std::vector<double> speeds;
  double game = 0, wall = 0;
  for (uint64_t seed : seeds) {
    const Session s = Play(levels, seed);
    std::printf("seed %llu: %d levels, %.0f game s in %.2f wall s, median level %.0fx\n",
                static_cast<unsigned long long>(seed), s.played, s.gameSeconds, s.wallSeconds,
                bench::Median(s.speeds));
    std::fflush(stdout);
    speeds.insert(speeds.end(), s.speeds.begin(), s.speeds.end());
    game += s.gameSeconds;
    wall += s.wallSeconds;
  }
  std::printf(
      "headless play, game seconds per wall second: median level %.0fx over %zu levels "
      "(whole run %.0fx)\n",
      bench::Median(speeds), speeds.size(), wall > 0 ? game / wall : 0);
  std::printf("figure play.median_speed %.0f\n", bench::Median(speeds));
  return 0;
}
