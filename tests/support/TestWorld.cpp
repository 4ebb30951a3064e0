/*
 * Gives each test a fresh headless engine with a fixed seed and steps its frames by hand.
 */
#include "tests/support/TestWorld.h"

namespace testing_support {

engine::EngineOptions TestWorld::Defaults() {
  engine::EngineOptions o;
  o.dataDir = POD_TEST_FIXTURES;
  o.headless = true;
  o.seed = 7;
  return o;
}

engine::EngineOptions TestWorld::GameDefaults() {
  engine::EngineOptions o = Defaults();
  o.dataDir = POD_TEST_DATA_DIR;
  return o;
}

void TestWorld::Boot(engine::EngineOptions options) {
  engine.reset();
  engine::Log::SetEcho(false);
  engine::Log::SetLevel(engine::LogLevel::Info);
  engine::Log::Clear();
  engine = std::make_unique<engine::Engine>(std::move(options));
}

void TestWorld::Step(int frames, float seconds) {
  for (int i = 0; i < frames; ++i) engine->Frame(seconds);
}

void TestWorld::RunFor(float seconds) {
  // The small slack keeps rounding from adding a frame when the steps sum to just under `seconds`.
  const double end = engine->frameTime() + seconds - 1e-6;
  while (engine->frameTime() < end) engine->Frame(1.0f / 60.0f);
}

}  // namespace testing_support
