// A heap of balls falling asleep in the game scene, headless: a fresh engine and first level per
// repetition, COUNT balls of the smallest kind let go above the pod ten a frame (see
// FilledPod.h; the Cup is widened for more than 60, so every count makes a heap, not a spill).
// Each repetition draws its own heap (the seed of repetition k is k). Figures per count:
//   sleep  game seconds from the frame the last ball is let go to the first frame in which every
//          ball in play sleeps;
//   still  game seconds from the frame the last ball is let go to the last frame in which a ball
//          moved on (faster than the sleeping speeds for longer than a twitch of 0.1 s): from
//          then on the heap keeps its shape and its contacts, and `sleep - still` is how long it
//          takes to fall asleep once it has;
//   rest   one physics step (0.02 s) of that sleeping heap, timed alone, the median of 200.
// A heap still awake after a minute counts as 60 s, and its step is timed as it is. The table
// shows the medians over the repetitions (and the spread of `sleep`, the largest
// `sleep - still`), with the height of the heap's top when it slept.
//
//   SleepBench [COUNT...]      (default 60 300; 25 repetitions, or BENCH_REPS)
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
// A ball moves on (its heap's contacts change) while it goes faster than the physics' sleeping
// speeds for longer than a twitch: Rigidbody.cpp and PhysicsStep.cpp.
constexpr float kSleepSpeed = 0.1f;
constexpr float kSleepSpin = 0.2f;
constexpr int kTwitchFrames = 6;

struct Result {
  double sleepSeconds = 0;
  double stillSeconds = 0;  // from the last drop to the end of the last move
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
  const bench::FilledPod& filled = pour.filled();
  std::vector<int> spell(filled.bodies.size(), 0);
  int lastMove = 0;
  while (frames < limit && filled.Awake() > 0) {
    e->Frame(bench::kFrame);
    ++frames;
    for (size_t i = 0; i < filled.bodies.size(); ++i) {
      const engine::Rigidbody* b = filled.bodies[i].Get();
      const bool moving = b && b->gameObject().activeInHierarchy() && !b->IsSleeping() &&
                          (glm::length(b->velocity()) > kSleepSpeed ||
                           glm::length(b->angularVelocity()) > kSleepSpin);
      spell[i] = moving ? spell[i] + 1 : 0;
      if (spell[i] > kTwitchFrames) lastMove = frames;
    }
  }
  r.sleepSeconds = frames * static_cast<double>(bench::kFrame);
  r.stillSeconds = lastMove * static_cast<double>(bench::kFrame);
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
  // Heaps differ a lot (a few seconds of rearranging more or less): many of them, each cheap.
  const int repetitions = bench::Repetitions(25);
  std::vector<std::vector<Result>> all(counts.size());
  for (int rep = 0; rep < repetitions; ++rep) {
    for (size_t c = 0; c < counts.size(); ++c)
      all[c].push_back(Run(counts[c], static_cast<uint64_t>(rep + 1)));
  }
  auto median = [](const std::vector<Result>& v, auto member) {
    std::vector<double> x;
    for (const Result& r : v) x.push_back(static_cast<double>(r.*member));
    return bench::Median(x);
  };
  std::printf("a heap falling asleep in the game scene, headless, median of %d fresh levels\n",
              repetitions);
  std::printf("%6s %7s %9s %13s %8s %14s %12s %7s %7s\n", "balls", "width m", "asleep s",
              "(min-max)", "still s", "asleep-still s", "(max)", "rest us", "top m");
  for (size_t c = 0; c < counts.size(); ++c) {
    std::vector<double> sleep, after;
    for (const Result& r : all[c]) {
      sleep.push_back(r.sleepSeconds);
      after.push_back(r.sleepSeconds - r.stillSeconds);
    }
    std::sort(sleep.begin(), sleep.end());
    std::sort(after.begin(), after.end());
    std::printf("%6d %7.1f %9.2f %6.2f-%-6.2f %8.2f %14.2f %12.2f %7.2f %7.3f\n", counts[c],
                bench::HeapWidth(counts[c]), bench::Median(sleep), sleep.front(), sleep.back(),
                median(all[c], &Result::stillSeconds), bench::Median(after), after.back(),
                median(all[c], &Result::restUs), median(all[c], &Result::top));
    std::printf("       asleep s, each heap: ");
    for (double x : sleep) std::printf(" %.2f", x);
    std::printf("\n");
  }
  for (size_t c = 0; c < counts.size(); ++c) {
    std::printf("figure physics.%d.sleep_s %.2f\n", counts[c],
                median(all[c], &Result::sleepSeconds));
    std::printf("figure physics.%d.rest_us %.2f\n", counts[c], median(all[c], &Result::restUs));
    std::printf("figure physics.%d.still_s %.2f\n", counts[c],
                median(all[c], &Result::stillSeconds));
    if (counts[c] == bench::kCupHeap) {
      std::printf("figure physics.sleep_s %.2f\n", median(all[c], &Result::sleepSeconds));
      std::printf("figure physics.rest_us %.2f\n", median(all[c], &Result::restUs));
    }
  }
  return 0;
}
