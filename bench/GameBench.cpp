// Game frames with a pod full of balls, headless: a fresh engine and first level per
// repetition, COUNT balls let go above the pod (see FilledPod.h), in the Cup widened with the
// count so that every count makes a heap of the same height (the Cup itself holds about 100),
// frames of 1/60 s timed one by one in three fixed windows after the first ball is let go:
//   drop      frames   0-59: the balls come in and fall;
//   settling  frames  60-179: the heap forms, every ball awake;
//   settled   frames 600-659: the heap at rest, most balls asleep.
// Each repetition keeps the median and the 95th percentile frame of each window, with the balls
// in play and awake at its end; the table shows the medians over the repetitions. The last lines
// compare the largest ball count with the smallest, measured in the same run repetition by
// repetition (the median of the repetitions' ratios), for each window. A row of its own pours
// 800 balls into the plain Cup: a torrent over its rim, not a heap (figures game.spill.*).
//
//   GameBench [COUNT...]      (default 50 60 300 800; BENCH_REPS sets the repetitions)
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "BenchSetup.h"
#include "BenchStats.h"
#include "FilledPod.h"
#include "game/GameStart.h"
#include "platform/Engine.h"

namespace {

constexpr int kSpill = 800;

std::vector<bench::WindowResult> Run(int count, bool widen) {
  engine::EngineOptions options = bench::QuietOptions();
  options.headless = true;
  auto e = std::make_unique<engine::Engine>(options);
  StartHeadlessGame(*e);
  bench::StartFirstLevel(*e, count);
  return bench::DropAndTime(*e, count, widen);
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<std::vector<int>> parsed = bench::BallCounts(argc, argv, {50, 60, 300, 800});
  if (!parsed) return 2;
  const std::vector<int>& counts = *parsed;
  const int repetitions = bench::Repetitions(5);
  const size_t windows = bench::kWindowCount;
  // [count][window][repetition]
  const auto all =
      bench::RunRepetitions(counts, repetitions, [](int count) { return Run(count, true); });
  const auto spill =
      bench::RunRepetitions({kSpill}, repetitions, [](int count) { return Run(count, false); });
  std::printf("game frames of 1/60 s, headless, median of %d fresh levels\n", repetitions);
  std::printf("heaps (inside width: 3 m up to 60 balls, widened in proportion beyond):\n");
  bench::PrintWindows("game", counts, all);
  std::printf("spill: %d balls into the plain Cup, most of them over its rim:\n", kSpill);
  bench::PrintWindows("game.spill", {kSpill}, spill);
  if (counts.size() > 1) {
    const size_t lo = 0, hi = counts.size() - 1;
    for (size_t w = 0; w < windows; ++w) {
      std::vector<double> ratios;
      for (int rep = 0; rep < repetitions; ++rep)
        ratios.push_back(all[hi][w][static_cast<size_t>(rep)].medianUs /
                         all[lo][w][static_cast<size_t>(rep)].medianUs);
      std::printf("cost(%d balls) / cost(%d balls), %s: %.1f\n", counts[hi], counts[lo],
                  bench::kWindows[w].name, bench::Median(ratios));
      std::printf("figure game.ratio.%s %.2f\n", bench::kWindows[w].name, bench::Median(ratios));
    }
  }
  return 0;
}
