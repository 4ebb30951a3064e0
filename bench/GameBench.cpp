#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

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

namespace {

// The game as a headless run has it: boot scene, first level built and started, then `count`
// balls taken from the pool into play above the pod, and left to settle for two seconds.
std::unique_ptr<engine::Engine> StartLevelWithBalls(int count) {
  engine::Log::SetEcho(false);
  engine::EngineOptions options;
  options.dataDir = POD_DATA_DIR;
  auto e = std::make_unique<engine::Engine>(options);
  StartHeadlessGame(*e);
  e->LoadScene(kBootScene);
  for (int i = 0; i < 30; ++i) e->Frame(1.0f / 60.0f);
  Events::OnTapToStartAction();
  for (int i = 0; i < 60; ++i) e->Frame(1.0f / 60.0f);

  auto* pooler = ZintGames::ObjectPooler::Instance();
  Pod* pod = LevelCreator::Instance() ? LevelCreator::Instance()->CurrentPod() : nullptr;
  if (!pooler || !pod || !pod->spawnPoint) return e;
  LevelTable::BallItem balls;
  balls.ball = engine::TemplateRef(e->assets().GetTemplate("balls/Ball0"));
  balls.amount = count;
  LevelCreator::FillBallPool({balls});
  const engine::Vector3 top = pod->spawnPoint->position();
  for (int i = 0; i < count; ++i) {
    ZintGames::PoolableObject* ball = pooler->GetPooledObject("Ball", "Ball0");
    if (!ball) break;
    const engine::Vector3 jitter(engine::Random::Range(-1.0f, 1.0f),
                                 0.3f * static_cast<float>(i % 40), 0);
    ball->transform().SetPosition(top + jitter);
    ball->Activate();
    if (i % 10 == 9) e->Frame(1.0f / 60.0f);
  }
  for (int i = 0; i < 120; ++i) e->Frame(1.0f / 60.0f);
  return e;
}

void BM_GameFrameWithBalls(benchmark::State& state) {
  auto e = StartLevelWithBalls(static_cast<int>(state.range(0)));
  for (auto _ : state) e->Frame(1.0f / 60.0f);
}
BENCHMARK(BM_GameFrameWithBalls)->Arg(60)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
