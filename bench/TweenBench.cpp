// The cost of one engine frame while many tweens run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/tween/NamedTween.h"
#include "platform/tween/Tween.h"

namespace {

engine::EngineOptions Options() {
  engine::EngineOptions o;
  o.dataDir = POD_DATA_DIR;
  o.headless = true;
  return o;
}

// Float value tweens with an update callback, as fades, zooms and countdowns use them.
void BM_FrameWithValueTweens(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::Engine e(Options());
  const auto count = static_cast<int>(state.range(0));
  std::vector<float> sinks(static_cast<size_t>(count));
  std::vector<std::shared_ptr<engine::Tween>> tweens;
  for (int i = 0; i < count; ++i) {
    float* sink = &sinks[static_cast<size_t>(i)];
    auto t = engine::Tween::Value(0, 1, 1.0f + 0.01f * i, [sink](float v) { *sink = v; });
    t->SetEase(engine::EaseType::OutSine).SetLoops(-1, engine::LoopType::PingPong);
    tweens.push_back(t);
  }
  e.Frame(1.0f / 60);  // settle the first frame's one-time work
  for (auto _ : state) {
    e.Frame(1.0f / 60);
    benchmark::DoNotOptimize(sinks.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithValueTweens)->Arg(0)->Arg(200)->Arg(1000);

// Named scale pulses on objects, as the hint, the bomb and the offer button run them.
void BM_FrameWithScalePulses(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::Engine e(Options());
  const auto count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    auto& parent = e.CreateObject("Panel");
    auto& o = e.CreateObject("Button", &parent.transform());
    engine::NamedTweenArgs args;
    args.amount = engine::Vector3(1.1f);
    args.easetype = engine::EaseType::OutElastic;
    args.looptype = engine::LoopType::PingPong;
    engine::NamedTween::ScaleBy(o, args);
  }
  e.Frame(1.0f / 60);
  for (auto _ : state) e.Frame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithScalePulses)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
