/*
 * Measures how long an engine frame takes with 1000 and with 5000 components that each turn their
 * object on every update.
 */
#include <benchmark/benchmark.h>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace {

// A component with real per-frame work, as the game's balls and panels have.
class Spinner : public engine::Component {
 public:
  void Update() override {
    angle += 90.0f * engine::Time::deltaTime();
    transform().SetLocalEulerAngles({0, 0, angle});
  }
  float angle = 0;
};

void BM_FrameWithActiveComponents(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::Engine e;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) e.CreateObject("Spinner").AddComponent<Spinner>();
  // One frame runs untimed, so work done only on a component's first frame stays out of the
  // figures.
  e.Frame(1.0f / 60.0f);
  for (auto _ : state) e.Frame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithActiveComponents)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
