// The frame of a full pod in a real window, as the program draws it. Run it under an X server
// (xvfb-run -a build/bench/RenderBench for the software GL of a machine without a screen). Each
// repetition builds a fresh game: boot scene, level 5 (the funnel) started, 40 balls dropped
// into its pod and left until they rest (asleep), so only drawing varies; the window draws
// from then on. Timed:
//   BM_FullPodDraw/2   the renderer's frame (scene offscreen, ball shadows, edge smoothing,
//                      canvas) up to a glFinish, without the swap;
//   BM_FullPodDraw/1   the same without the ball shadows, and /0 without the smoothing too,
//                      side by side;
//   BM_FullPodFrame    a whole frame of the program: physics at rest, the game's updates, the
//                      frame drawn and swapped to the window.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "BenchSetup.h"
#include "foundation/ObjectPooler.h"
#include "foundation/PoolableObject.h"
#include "game/GameStart.h"
#include "levelplay/Events.h"
#include "levelplay/LevelCreator.h"
#include "levelplay/Pod.h"
#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Store.h"
#include "platform/render/Display.h"
#include "platform/render/Renderer.h"
#include "platform/ui/CanvasRenderer.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct WindowedGame {
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<engine::Display> display;
  engine::Renderer* renderer = nullptr;

  ~WindowedGame() {
    engine.reset();
    display.reset();
  }
};

std::unique_ptr<WindowedGame> StartFullPod(benchmark::State& state) {
  auto g = std::make_unique<WindowedGame>();
  g->engine = std::make_unique<engine::Engine>(bench::QuietOptions(5));
  engine::Engine& e = *g->engine;
  PrepareGame(e, engine::AdMode::None);
  engine::DisplayOptions window;
  window.vsync = false;
  std::string error;
  g->display = engine::Display::Open(window, &error);
  if (!g->display) {
    state.SkipWithError(("no window: " + error).c_str());
    return nullptr;
  }
  g->display->SyncScreenSize(e);
  InstallBackends(e, g->display.get());
  e.store().SetInt("CurrentLevel", 4);
  e.LoadScene(kBootScene);
  for (int i = 0; i < 30; ++i) e.Frame(kFrame);
  Events::OnTapToStartAction();
  for (int i = 0; i < 60; ++i) e.Frame(kFrame);

  auto* pooler = ZintGames::ObjectPooler::Instance();
  Pod* pod = LevelCreator::Instance() ? LevelCreator::Instance()->CurrentPod() : nullptr;
  if (!pooler || !pod || !pod->spawnPoint) {
    state.SkipWithError("the level did not start");
    return nullptr;
  }
  LevelTable::BallItem balls;
  balls.ball = engine::TemplateRef(e.assets().GetTemplate("balls/Ball1"));
  balls.amount = 40;
  LevelCreator::FillBallPool({balls});
  const engine::Vector3 top = pod->spawnPoint->position();
  for (int i = 0; i < 40; ++i) {
    ZintGames::PoolableObject* ball = pooler->GetPooledObject("Ball", "Ball1");
    if (!ball) break;
    ball->transform().SetPosition(top + engine::Vector3(engine::Random::Range(-0.8f, 0.8f), 0, 0));
    ball->Activate();
    for (int f = 0; f < 4; ++f) e.Frame(kFrame);
  }
  for (int i = 0; i < 360; ++i) e.Frame(kFrame);  // until the pile sleeps
  // Drawing starts only now: the set-up above runs at headless speed.
  g->renderer = &engine::InstallRenderer(e, *g->display);
  g->renderer->SetOverlayBuilder(
      [&e](engine::DrawList2D& list) { engine::BuildCanvasDrawList(e, list); });
  return g;
}

void BM_FullPodDraw(benchmark::State& state) {
  auto g = StartFullPod(state);
  if (!g) return;
  g->renderer->SetSmoothEdges(state.range(0) >= 1);
  g->renderer->SetBallShadows(state.range(0) >= 2);
  for (int i = 0; i < 5; ++i) g->renderer->Draw();  // the passes compile after the first frame
  glFinish();
  for (auto _ : state) {
    g->renderer->Draw();
    glFinish();
  }
  state.counters["shadows"] = g->renderer->stats().sphereShadows;
}
BENCHMARK(BM_FullPodDraw)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.5);

void BM_FullPodFrame(benchmark::State& state) {
  auto g = StartFullPod(state);
  if (!g) return;
  for (auto _ : state) g->engine->Frame(kFrame);
}
BENCHMARK(BM_FullPodFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
