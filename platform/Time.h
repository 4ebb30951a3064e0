#pragma once
#include <cstdint>

namespace engine {

// Frame clock. Game time is scaled by timeScale; unscaled time follows the real frame length.
class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static double time();
  static double unscaledTime();
  static constexpr float fixedDeltaTime() { return 0.02f; }
  static int64_t frameCount();
  static float timeScale();
  static void SetTimeScale(float scale);
};

class Application {
 public:
  static const char* version();
  static bool isEditor();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static bool isPlaying();
  // Ends the run after the current frame, through the quit hooks.
  static void Quit();
};

class Screen {
 public:
  static constexpr int NeverSleep = -1;
  static int width();
  static int height();
  static int sleepTimeout();
  static void SetSleepTimeout(int timeout);
};

}  // namespace engine
