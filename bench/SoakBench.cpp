// Memory over a long session: the bot plays thousands of levels headless, as `poddrop --headless
// --autoplay N --ads watch --offers accept --challenges play` does (every video watched, so
// every reward, chest, skin offer and challenge comes with its popups, payments and events), and
// the resident set size is read after every block of levels. A game that keeps something per
// level for ever shows it here as steady growth; the figures to watch are the growth per level,
// the median of the blocks and from the end of the warm-up block to the end, which must stay
// under 50 bytes. The second session keeps every service event in memory, as a run asked for a
// state dump does (and as every run did before), to show side by side what the bounded log saves.
//
// Timed: the whole session, once (one iteration); the time is a by-product, the counters are
// the result. Before every reading the allocator hands freed pages back, so the size follows
// what the game holds rather than what the allocator kept.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchStats.h"
#include "BotSession.h"
#include "app/Autoplay.h"
#include "platform/Engine.h"
#include "platform/services/ServiceEventLog.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBlock = 250;  // levels between two readings; the first block warms up
// The bot gives up on a session that goes on this long per level, as the game's own run does.
constexpr double kSecondsPerLevel = 300;

// Resident set size in bytes, after the allocator has returned what it can.
double ResidentBytes() {
  malloc_trim(0);
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

void BM_SoakLevels(benchmark::State& state) {
  const int levels = static_cast<int>(state.range(0));
  const bool keepEvents = state.range(1) != 0;
  state.SetLabel(keepEvents ? "every event kept (a run that dumps its state)"
                            : "recent events kept");
  for (auto _ : state) {
    bench::BotSession session(
        "soak", levels, 1,
        Autoplay::Choices{.watchAds = true, .acceptOffers = true, .playChallenges = true},
        engine::AdMode::Watch);
    std::unique_ptr<engine::Engine>& e = session.game;
    Autoplay& bot = session.bot;
    if (keepEvents) engine::ServiceEventLog::Current().KeepEverything();
    const double atBoot = ResidentBytes();
    std::vector<double> readings;  // after each block
    int next = kBlock;
    while (!e->quitRequested() && e->frameTime() < kSecondsPerLevel * levels) {
      bot.BeforeFrame(*e);
      if (e->quitRequested()) break;
      e->Frame(kFrame);
      if (bot.played() >= next) {
        readings.push_back(ResidentBytes());
        std::printf("after %5d levels: %7.2f MB resident\n", bot.played(), readings.back() / 1e6);
        std::fflush(stdout);
        next += kBlock;
      }
    }
    const double atEnd = ResidentBytes();
    const auto& events = engine::ServiceEventLog::Current();
    state.counters["events_in_memory"] = static_cast<double>(events.events().size());
    state.counters["events_reported"] =
        static_cast<double>(events.events().size() + events.dropped());
    e.reset();

    std::vector<double> perLevel;  // bytes per level in each block after the first
    for (size_t i = 1; i < readings.size(); ++i)
      perLevel.push_back((readings[i] - readings[i - 1]) / kBlock);
    const double atStart = readings.empty() ? atBoot : readings.front();
    const int after = readings.empty() ? 0 : bot.played() - kBlock;
    state.counters["levels_played"] = bot.played();
    state.counters["rss_boot_MB"] = atBoot / 1e6;
    state.counters["rss_start_MB"] = atStart / 1e6;  // after the warm-up block
    state.counters["rss_end_MB"] = atEnd / 1e6;
    state.counters["growth_B_per_level_median"] = bench::Median(perLevel);
    state.counters["growth_B_per_level_start_to_end"] = after > 0 ? (atEnd - atStart) / after : 0;
  }
}
BENCHMARK(BM_SoakLevels)
    ->ArgNames({"levels", "keep_events"})
    ->Args({3000, 0})
    ->Args({3000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
