#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>

namespace engine {

// How the renderer chooses its quality: adapting to the device's frame times (auto), or fixed at
// the best (high, the look the game was made with) or at the cheapest (low).
enum class QualityMode { Auto, High, Low };

// "auto", "high" or "low"; none for anything else.
std::optional<QualityMode> ParseQualityMode(const std::string& text);
const char* QualityModeName(QualityMode mode);

// The ball shadows: as designed (a soft shadow cast along the light onto what lies behind, and
// the darkening where a ball touches), or the darkening alone in a small square around each ball.
enum class ShadowDetail { Full, Simple };

// What one step of the quality ladder draws.
struct QualitySetting {
  float scale = 1;  // of the window's pixels, across and down, that the 3D scene is drawn with
  bool smoothEdges = true;
  ShadowDetail shadows = ShadowDetail::Full;
  bool operator==(const QualitySetting&) const = default;
};

// Chooses the step of the quality ladder from the frame times it is fed: the render scale goes
// down first, then the edge smoothing, then the shadows' detail. It steps down when the median
// frame of the last second is over the budget, by as many scale steps as the overrun asks
// for (the scene's cost goes with its pixels), and steps back up one at a time when there is
// room. A frame paced by the screen's refresh cannot show room, so from there a step up is
// tried after a wait; a step up that does not hold steps back and waits twice as long before
// the next try. It changes at most once a second, and never while `hold` says a change would show (a
// ball in flight). No allocation: it is fed every frame.
class QualityGovernor {
 public:
  // The frame time aimed at (the usual refresh), and the median over which a step is too slow.
  static constexpr double kTargetSeconds = 1.0 / 60.0;
  static constexpr double kOverBudgetSeconds = kTargetSeconds * 1.15;
  // A median this far under the target leaves room for the step above.
  static constexpr double kRoomSeconds = kTargetSeconds * 0.6;
  static constexpr double kMinSecondsBetweenSteps = 1.0;
  static constexpr double kFirstTryUpSeconds = 3.0;
  static constexpr double kLongestTryUpSeconds = 64.0;
  // The scene is not drawn with fewer pixels than this on the window's short side.
  static constexpr int kMinScenePixels = 360;

  explicit QualityGovernor(QualityMode mode = QualityMode::Auto);

  void SetMode(QualityMode mode);
  QualityMode mode() const { return mode_; }
  // The window's size in pixels: it bounds how far the scale goes down.
  void SetWindowSize(int width, int height);

  // One frame, `seconds` after the one before, at `now` (seconds on a steady clock); true when
  // the setting changed. `hold`, when given, is asked only when a step is due.
  bool OnFrame(double seconds, double now, const std::function<bool()>& hold = {});

  const QualitySetting& setting() const { return ladder_[step_]; }
  int step() const { return step_; }
  int steps() const { return count_; }

 private:
  static constexpr int kMaxSteps = 10;
  static constexpr int kWindow = 128;  // frames kept for the median
  void BuildLadder();
  void MoveTo(int step, double now);
  double MedianSinceChange();

  QualityMode mode_;
  int shortSide_ = 0;
  std::array<QualitySetting, kMaxSteps> ladder_{};
  int count_ = 1;
  int step_ = 0;
  // Frames since the last change, the newest last (a ring of kWindow).
  std::array<double, kWindow> frames_{};
  std::array<double, kWindow> scratch_{};
  int frameCount_ = 0;
  int frameNext_ = 0;
  double changedAt_ = -1;
  double askAgainAt_ = -1;
  // How long to stay on each step before a step up, after a step up from it did not hold (0
  // until then; a try without room waits at least kFirstTryUpSeconds).
  std::array<double, kMaxSteps> tryUpAfter_{};
  bool tryingUp_ = false;  // the last change was a try at the step above
};

}  // namespace engine
