#pragma once
#include <cstdint>

namespace engine {

// The engine's clock as the current frame set it; timers, routines and delayed destruction are
// due by it.
struct Clock {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  double time = 0;
  double unscaledTime = 0;
  // The frames' game time, also counted while game time is held (platform/Engine.h): what a
  // driver of the run (a script's waits, the state dump, the bot, a test) counts in.
  double frameTime = 0;
  int64_t frameCount = 0;
};

}  // namespace engine
