#pragma once
#include <cstdint>
#include <optional>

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

// The bands at the top and the bottom of the screen that a notch, rounded corners or a home bar
// cover, in canvas units.
struct ScreenInsets {
  float top = 0;
  float bottom = 0;
  bool operator==(const ScreenInsets&) const = default;
};

class Screen {
 public:
  static constexpr int NeverSleep = -1;
  static int width();
  static int height();
  // The screen's safe area as the host or the command line gave it; empty while unknown.
  static std::optional<ScreenInsets> safeArea();
  static int sleepTimeout();
  static void SetSleepTimeout(int timeout);
};

}  // namespace engine
