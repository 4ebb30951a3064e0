/*
 * Checks that static facade members reach state owned by the running engine. RunState holds the
 * state, Facade gives each of its members a static accessor, and the tests compare both routes,
 * then boot again to see the state start afresh.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Action.h"
#include "platform/PerEngine.h"
#include "tests/support/TestWorld.h"

namespace {

struct RunState {
  int count = 0;
  std::function<int(int)> twice;
  engine::Action<int> changed;
};

// The spelling game code uses: static members that reach the running engine's copy.
struct Facade {
  static constexpr engine::PerEngineField<&RunState::count> count{};
  static constexpr engine::PerEngineField<&RunState::twice> twice{};
  static constexpr engine::PerEngineAction<&RunState::changed> changed{};
};

using PerEngineTest = testing_support::TestWorld;

TEST_F(PerEngineTest, FieldsReadAndWriteTheRunningEnginesState) {
  Facade::count = 3;
  EXPECT_EQ(engine::PerEngine<RunState>(*engine).count, 3);
  // The accessor converts to a plain reference, so the increment changes the engine's own copy.
  int& count = Facade::count;
  ++count;
  EXPECT_EQ(Facade::count.get(), 4);

  EXPECT_FALSE(Facade::twice);
  Facade::twice = [](int v) { return 2 * v; };
  ASSERT_TRUE(Facade::twice);
  EXPECT_EQ(Facade::twice(21), 42);

  int heard = 0;
  Facade::changed.AddListener(nullptr, [&heard](int v) { heard += v; });
  Facade::changed.Invoke(5);
  EXPECT_EQ(heard, 5);
  EXPECT_EQ(Facade::changed.count(), 1u);
}

TEST_F(PerEngineTest, TheStateGoesWithItsEngine) {
  Facade::count = 9;
  Facade::twice = [](int v) { return 2 * v; };
  int heard = 0;
  Facade::changed.AddListener(nullptr, [&heard](int v) { heard += v; });
  // From here the facade reaches new state: the count is 0, the function is empty and the old
  // listener is no longer called.
  Boot();
  EXPECT_EQ(Facade::count.get(), 0);
  EXPECT_FALSE(Facade::twice);
  Facade::changed.Invoke(1);
  EXPECT_EQ(heard, 0);
  // The state is stored as an extension of the engine, which ties its lifetime to it.
  EXPECT_EQ(engine->FindExtension<RunState>(), &engine::PerEngine<RunState>());
}

}  // namespace
