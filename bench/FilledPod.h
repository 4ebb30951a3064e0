#pragma once
// A fresh first level with its pod filled with balls, and the frames timed in fixed windows
// while the balls drop, settle and rest: what GameBench (headless) and FrameBench (in a window)
// share. The level is started as a player starts it, then COUNT balls of the smallest kind are
// taken from the pool into play above the pod, ten a frame, as the spawner does.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "BenchStats.h"
#include "foundation/ObjectPooler.h"
#include "foundation/PoolableObject.h"
#include "game/GameStart.h"
#include "levelplay/Events.h"
#include "levelplay/LevelCreator.h"
#include "levelplay/Pod.h"
#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace bench {

inline constexpr float kFrame = 1.0f / 60.0f;

// Frames counted from the one in which the first ball is let go.
struct Window {
  const char* name;
  int first;
  int end;  // one past the last frame
};
inline constexpr Window kWindows[] = {
    {"drop", 0, 60}, {"settling", 60, 180}, {"settled", 600, 660}};
inline constexpr int kWindowCount = 3;

struct WindowResult {
  double medianUs = 0;
  double p95Us = 0;
  int inPlay = 0;
  int awake = 0;
};

struct FilledPod {
  std::vector<engine::Ref<ZintGames::PoolableObject>> balls;
  std::vector<engine::Ref<engine::Rigidbody>> bodies;

  int InPlay() const {
    int n = 0;
    for (const auto& b : balls) n += b && b->gameObject().activeInHierarchy();
    return n;
  }
  int Awake() const {
    int n = 0;
    for (size_t i = 0; i < balls.size(); ++i) {
      if (balls[i] && balls[i]->gameObject().activeInHierarchy() && bodies[i] &&
          !bodies[i]->IsSleeping())
        ++n;
    }
    return n;
  }
};

// Boots the game on an engine whose backends are installed, starts the first level and fills
// its pool with `count` balls.
inline void StartFirstLevel(engine::Engine& e, int count) {
  e.LoadScene(kBootScene);
  for (int i = 0; i < 30; ++i) e.Frame(kFrame);
  Events::OnTapToStartAction();
  for (int i = 0; i < 60; ++i) e.Frame(kFrame);
  LevelTable::BallItem balls;
  balls.ball = engine::TemplateRef(e.assets().GetTemplate("balls/Ball0"));
  balls.amount = count;
  LevelCreator::FillBallPool({balls});
}

// The inside of the first level's pod (the Cup) is 3 m wide; it holds a heap of 60 of the
// smallest balls well below its rim, and about 100 up to it.
inline constexpr float kCupWidth = 3.0f;
inline constexpr int kCupHeap = 60;

// The inside width that holds a heap of `count` balls as high as the Cup holds 60.
inline float HeapWidth(int count) {
  return count <= kCupHeap ? kCupWidth
                           : kCupWidth * static_cast<float>(count) / static_cast<float>(kCupHeap);
}

// Moves the Cup's side walls apart and stretches its floor so its inside is `width` wide; the
// walls keep their height and thickness. Call it before the first ball is let go.
inline void WidenCup(Pod& pod, float width) {
  engine::Transform* floor = pod.transform().Find("Model/Floor");
  engine::Transform* left = pod.transform().Find("Model/Left");
  engine::Transform* right = pod.transform().Find("Model/Right");
  if (!floor || !left || !right) {
    std::fprintf(stderr, "the first level's pod is not the Cup: it cannot be widened\n");
    std::exit(1);
  }
  const float grow = width - kCupWidth;
  engine::Vector3 scale = floor->localScale();
  scale.x += grow;
  floor->SetLocalScale(scale);
  left->SetLocalPosition(left->localPosition() - engine::Vector3(grow / 2, 0, 0));
  right->SetLocalPosition(right->localPosition() + engine::Vector3(grow / 2, 0, 0));
}

inline Pod& CurrentPod() {
  Pod* pod = LevelCreator::Instance() ? LevelCreator::Instance()->CurrentPod() : nullptr;
  if (!ZintGames::ObjectPooler::Instance() || !pod || !pod->spawnPoint) {
    std::fprintf(stderr, "the first level has no pod to fill\n");
    std::exit(1);
  }
  return *pod;
}

// Lets the balls go above the pod, ten a frame as the spawner does, spread over `width` (the
// pod's inside) and stacked up to 12 m above its spawn point so they do not meet in the air.
class Pour {
 public:
  Pour(Pod& pod, int count, float width)
      : top_(pod.spawnPoint->position()), count_(count), spread_(width / 2 - 0.5f) {}

  // Lets this frame's balls go; false once all are.
  bool Release() {
    auto* pooler = ZintGames::ObjectPooler::Instance();
    for (int i = 0; i < 10 && released_ < count_; ++i, ++released_) {
      ZintGames::PoolableObject* ball = pooler->GetPooledObject("Ball", "Ball0");
      if (!ball) break;
      const engine::Vector3 jitter(engine::Random::Range(-spread_, spread_),
                                   0.3f * static_cast<float>(released_ % 40), 0);
      ball->transform().SetPosition(top_ + jitter);
      ball->Activate();
      filled_.balls.emplace_back(ball);
      filled_.bodies.emplace_back(ball->GetComponentInChildren<engine::Rigidbody>());
    }
    return released_ < count_;
  }
  const FilledPod& filled() const { return filled_; }

 private:
  engine::Vector3 top_;
  int count_;
  float spread_;
  int released_ = 0;
  FilledPod filled_;
};

// Lets `count` balls go into the started level and times every frame of the windows. With
// `widen`, the pod is first made wide enough to hold them (see HeapWidth); without it, a count
// over the Cup's hundred spills over its rim.
inline std::vector<WindowResult> DropAndTime(engine::Engine& e, int count, bool widen = false) {
  Pod& pod = CurrentPod();
  const float width = widen ? HeapWidth(count) : kCupWidth;
  if (widen && width > kCupWidth) {
    WidenCup(pod, width);
    e.Frame(kFrame);  // the walls move while nothing is near them
  }
  Pour pour(pod, count, width);
  std::vector<WindowResult> results(kWindowCount);
  std::vector<double> frames;
  for (int frame = 0; frame < kWindows[kWindowCount - 1].end; ++frame) {
    pour.Release();
    const double start = NowSeconds();
    e.Frame(kFrame);
    const double us = (NowSeconds() - start) * 1e6;
    for (int w = 0; w < kWindowCount; ++w) {
      const Window& window = kWindows[w];
      if (frame < window.first || frame >= window.end) continue;
      frames.push_back(us);
      if (frame + 1 == window.end) {
        results[w] = {Median(frames), Percentile(frames, 0.95), pour.filled().InPlay(),
                      pour.filled().Awake()};
        frames.clear();
      }
    }
  }
  return results;
}

// Each repetition runs every ball count in turn through `run` (a fresh level each time) and
// keeps its windows: the results by [count][window][repetition].
template <class Run>
std::vector<std::vector<std::vector<WindowResult>>> RunRepetitions(const std::vector<int>& counts,
                                                                   int repetitions, Run run) {
  std::vector<std::vector<std::vector<WindowResult>>> all(
      counts.size(), std::vector<std::vector<WindowResult>>(kWindowCount));
  for (int rep = 0; rep < repetitions; ++rep) {
    for (size_t c = 0; c < counts.size(); ++c) {
      const std::vector<WindowResult> r = run(counts[c]);
      for (size_t w = 0; w < kWindowCount; ++w) all[c][w].push_back(r[w]);
    }
  }
  return all;
}

// Per ball count, per window, the medians over the repetitions; then the same as figure lines
// ("figure PREFIX.COUNT.WINDOW.median_us VALUE") for scripts/bench.
inline void PrintWindows(const char* prefix, const std::vector<int>& counts,
                         const std::vector<std::vector<std::vector<WindowResult>>>& all) {
  std::printf("%6s %-9s %10s %10s %8s %6s\n", "balls", "window", "median us", "p95 us", "in play",
              "awake");
  auto field = [](const std::vector<WindowResult>& v, auto member) {
    std::vector<double> x;
    for (const WindowResult& r : v) x.push_back(static_cast<double>(r.*member));
    return Median(x);
  };
  for (size_t c = 0; c < counts.size(); ++c) {
    for (int w = 0; w < kWindowCount; ++w) {
      const auto& v = all[c][static_cast<size_t>(w)];
      std::printf("%6d %-9s %10.1f %10.1f %8.0f %6.0f\n", counts[c], kWindows[w].name,
                  field(v, &WindowResult::medianUs), field(v, &WindowResult::p95Us),
                  field(v, &WindowResult::inPlay), field(v, &WindowResult::awake));
    }
  }
  for (size_t c = 0; c < counts.size(); ++c) {
    for (int w = 0; w < kWindowCount; ++w) {
      const auto& v = all[c][static_cast<size_t>(w)];
      std::printf("figure %s.%d.%s.median_us %.1f\n", prefix, counts[c], kWindows[w].name,
                  field(v, &WindowResult::medianUs));
      std::printf("figure %s.%d.%s.p95_us %.1f\n", prefix, counts[c], kWindows[w].name,
                  field(v, &WindowResult::p95Us));
    }
  }
}

}  // namespace bench
