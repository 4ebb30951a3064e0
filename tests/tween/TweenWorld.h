#pragma once
#include <algorithm>
#include <cmath>

#include "tests/support/TestWorld.h"

namespace tween_testing {

// The engine caps a frame's game time at a third of a second, so longer spans of game time
// are passed as several equal frames of at most a quarter second.
inline void Pass(engine::Engine& e, float seconds) {
  const int frames = std::max(1, static_cast<int>(std::ceil(seconds / 0.25f - 1e-4f)));
  for (int i = 0; i < frames; ++i) e.Frame(seconds / static_cast<float>(frames));
}

class TweenWorld : public testing_support::TestWorld {
 protected:
  void Pass(float seconds) { tween_testing::Pass(*engine, seconds); }
};

template <class P>
class TweenWorldWithParam : public TweenWorld, public ::testing::WithParamInterface<P> {};

}  // namespace tween_testing
