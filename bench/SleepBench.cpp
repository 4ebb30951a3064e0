// A heap of balls falling asleep in the game scene, headless: a fresh engine and first level per
// repetition, COUNT balls of the smallest kind let go above the pod ten a frame (see
// FilledPod.h; the Cup is widened for more than 60, so every count makes a heap, not a spill).
// Each repetition draws its own heap (the seed of repetition k is k). Two figures per count:
//   sleep  game seconds from the frame the last ball is let go to the first frame in which every
//          ball in play sleeps (the heap's contacts have stopped changing);
//   rest   one physics step (0.02 s) of that sleeping heap, timed alone, the median of 200.
// A heap still awake after a minute counts as 60 s, and its step is timed as it is. The table
// shows the medians over the repetitions, with the height of the heap's top when it slept (the
// same heap, whichever build) and the balls in play.
//
//   SleepBench [COUNT...]      (default 60 300; BENCH_REPS sets the repetitions)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "BenchSetup.h"
#include "BenchStats.h"
#include "FilledPod.h"
#include "game/GameStart.h"
#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

namespace {

constexpr float kGiveUpSeconds = 60;
constexpr int kRestSteps = 200;

struct Result {
  double sleepSeconds = 0;
  double restUs = 0;
  double top = 0;
  int inPlay = 0;
};

double HeapTop(const bench::FilledPod& filled) {
  double top = -1e9;
  for (const auto& ball : filled.balls) {
    if (!ball || !ball->gameObject().activeInHierarchy()) continue;
    const engine::Transform& t = ball->transform();
    top = std::max(top, static_cast<double>(t.position().y + t.lossyScale().x / 2));
  }
  return top;
}

Result Run(int count, uint64_t seed) {
  engine::EngineOptions options = bench::QuietOptions(seed);
  options.headless = true;
  auto e = std::make_unique<engine::Engine>(options);
  StartHeadlessGame(*e);
  bench::StartFirstLevel(*e, count);
  Pod& pod = bench::CurrentPod();
  const float width = bench::HeapWidth(count);
  if (width > bench::kCupWidth) {
    bench::WidenCup(pod, width);
    e->Frame(bench::kFrame);
  }
  bench::Pour pour(pod, count, width);
  while (pour.Release()) e->Frame(bench::kFrame);
  e->Frame(bench::kFrame);  // the frame the last balls are let go in
  Result r;
  const int limit = static_cast<int>(kGiveUpSeconds / bench::kFrame);
  int frames = 0;
  while (frames < limit && pour.filled().Awake() > 0) {
    e->Frame(bench::kFrame);
    ++frames;
  }
  r.sleepSeconds = frames * static_cast<double>(bench::kFrame);
  r.top = HeapTop(pour.filled());
  r.inPlay = pour.filled().InPlay();

  engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
  std::vector<double> steps;
  steps.reserve(kRestSteps);
  for (int i = 0; i < kRestSteps; ++i) {
    const double start = bench::NowSeconds();
    world->Step(engine::Time::fixedDeltaTime());
    steps.push_back((bench::NowSeconds() - start) * 1e6);
  }
  r.restUs = bench::Median(steps);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<std::vector<int>> parsed = bench::BallCounts(argc, argv, {60, 300});
  if (!parsed) return 2;
  const std::vector<int>& counts = *parsed;
  const int repetitions = bench::Repetitions(5);
  std::vector<std::vector<Result>> all(counts.size());
  for (int rep = 0; rep < repetitions; ++rep) {
    for (size_t c = 0; c < counts.size(); ++c) all[c].push_back(Run(counts[c], static_cast<uint64_t>(rep + 1)));
  }
  auto median = [](const std::vector<Result>& v, auto member) {
    std::vector<double> x;
    for (const Result& r : v) x.push_back(static_cast<double>(r.*member));
    return bench::Median(x);
  };
  std::printf("a heap falling asleep in the game scene, headless, median of %d fresh levels\n",
              repetitions);
  std::printf("%6s %8s %10s %13s %12s %8s %8s\n", "balls", "width m", "asleep s",
              "(min-max)", "rest step us", "top m", "in play");
  for (size_t c = 0; c < counts.size(); ++c) {
    const auto [lo, hi] = std::minmax_element(
        all[c].begin(), all[c].end(),
        [](const Result& a, const Result& b) { return a.sleepSeconds < b.sleepSeconds; });
    std::printf("%6d %8.1f %10.2f %6.2f-%-6.2f %12.2f %8.3f %8.0f\n", counts[c],
                bench::HeapWidth(counts[c]), median(all[c], &Result::sleepSeconds),
                lo->sleepSeconds, hi->sleepSeconds, median(all[c], &Result::restUs),
                median(all[c], &Result::top), median(all[c], &Result::inPlay));
  }
  for (size_t c = 0; c < counts.size(); ++c) {
    std::printf("figure physics.%d.sleep_s %.2f\n", counts[c],
                median(all[c], &Result::sleepSeconds));
    std::printf("figure physics.%d.rest_us %.2f\n", counts[c], median(all[c], &Result::restUs));
    if (counts[c] == bench::kCupHeap) {
      std::printf("figure physics.sleep_s %.2f\n", median(all[c], &Result::sleepSeconds));
      std::printf("figure physics.rest_us %.2f\n", median(all[c], &Result::restUs));
    }
  }
  return 0;
}
