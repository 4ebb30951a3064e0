// Game frames with a pod full of balls, headless: a fresh engine and first level per
// repetition, COUNT balls let go above the pod (see FilledPod.h), frames of 1/60 s timed one by
// one in three fixed windows after the first ball is let go:
//   drop      frames   0-59: the balls come in and fall;
//   settling  frames  60-179: the heap forms, every ball awake;
//   settled   frames 600-659: the heap at rest, most balls asleep.
// Each repetition keeps the median and the 95th percentile frame of each window, with the balls
// in play and awake at its end; the table shows the medians over the repetitions. The last lines
// compare the largest ball count with the smallest, measured in the same run repetition by
// repetition (the median of the repetitions' ratios), for each window.
//
//   GameBench [COUNT...]      (default 50 60 300 800; BENCH_REPS sets the repetitions)
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchStats.h"
#include "FilledPod.h"
#include "game/GameStart.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace {

std::vector<bench::WindowResult> Run(int count) {
  engine::Log::SetEcho(false);
  engine::EngineOptions options;
  options.dataDir = POD_DATA_DIR;
  options.headless = true;
  options.seed = 1;
  auto e = std::make_unique<engine::Engine>(options);
  StartHeadlessGame(*e);
  bench::StartFirstLevel(*e, count);
  return bench::DropAndTime(*e, count);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) {
    const int n = std::atoi(argv[i]);
    if (n <= 0) {
      std::fprintf(stderr, "usage: %s [BALL_COUNT...]\n", argv[0]);
      return 2;
    }
    counts.push_back(n);
  }
  if (counts.empty()) counts = {50, 60, 300, 800};
  const int repetitions = bench::Repetitions(5);
  const size_t windows = bench::kWindowCount;
  // [count][window][repetition]
  std::vector<std::vector<std::vector<bench::WindowResult>>> all(
      counts.size(), std::vector<std::vector<bench::WindowResult>>(windows));
  for (int rep = 0; rep < repetitions; ++rep) {
    for (size_t c = 0; c < counts.size(); ++c) {
      const std::vector<bench::WindowResult> r = Run(counts[c]);
      for (size_t w = 0; w < windows; ++w) all[c][w].push_back(r[w]);
    }
  }
  std::printf("game frames of 1/60 s, headless, median of %d fresh levels\n", repetitions);
  bench::PrintWindows("game", counts, all);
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
