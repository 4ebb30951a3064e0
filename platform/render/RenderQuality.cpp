#include "platform/render/RenderQuality.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The render scales, best first; the window's size cuts the list short (kMinScenePixels).
constexpr std::array kScales{1.0f, 0.85f, 0.72f, 0.6f, 0.5f, 0.42f, 0.35f};
// Frames longer than this (a level being built, a tab in the background) count as this long.
constexpr double kLongestFrame = 0.25;
// The frames just after a change pay for the change (new targets): they are not counted.
constexpr double kSettleSeconds = 0.1;
// A median this close to the target is a frame paced by the screen: it holds the refresh.
constexpr double kPacedSeconds = QualityGovernor::kTargetSeconds * 1.1;
constexpr int kMinFrames = 8;
constexpr double kHoldRecheckSeconds = 0.25;
constexpr double kFarOverSeconds = QualityGovernor::kTargetSeconds * 1.5;

}  // namespace

std::optional<QualityMode> ParseQualityMode(const std::string& text) {
  if (text == "auto") return QualityMode::Auto;
  if (text == "high") return QualityMode::High;
  if (text == "low") return QualityMode::Low;
  return std::nullopt;
}

const char* QualityModeName(QualityMode mode) {
  switch (mode) {
    case QualityMode::Auto:
      return "auto";
    case QualityMode::High:
      return "high";
    case QualityMode::Low:
      return "low";
  }
  return "auto";
}

QualityGovernor::QualityGovernor(QualityMode mode) : mode_(mode) {
  tryUpAfter_.fill(0);
  BuildLadder();
  SetMode(mode);
}

void QualityGovernor::SetMode(QualityMode mode) {
  mode_ = mode;
  step_ = mode == QualityMode::Low ? count_ - 1 : 0;
  frameCount_ = frameNext_ = 0;
  changedAt_ = -1;
  askAgainAt_ = -1;
  tryingUp_ = false;
}

void QualityGovernor::SetWindowSize(int width, int height) {
  const int shortSide = std::max(0, std::min(width, height));
  if (shortSide == shortSide_) return;
  const QualitySetting was = setting();
  shortSide_ = shortSide;
  BuildLadder();
  if (mode_ == QualityMode::Low) {
    step_ = count_ - 1;
    return;
  }
  // The same setting where it is still on the ladder, else the nearest cheaper one.
  int step = 0;
  while (step + 1 < count_ && ladder_[step].smoothEdges && ladder_[step].scale > was.scale) ++step;
  if (!was.smoothEdges) step = was.shadows == ShadowDetail::Full ? count_ - 2 : count_ - 1;
  step_ = std::clamp(step, 0, count_ - 1);
}

void QualityGovernor::BuildLadder() {
  count_ = 0;
  float least = 1;
  for (float s : kScales) {
    if (s < 1 && shortSide_ > 0 && s * static_cast<float>(shortSide_) < kMinScenePixels) break;
    ladder_[count_++] = {s, true, ShadowDetail::Full};
    least = s;
  }
  ladder_[count_++] = {least, false, ShadowDetail::Full};
  ladder_[count_++] = {least, false, ShadowDetail::Simple};
}

void QualityGovernor::MoveTo(int step, double now) {
  step_ = step;
  changedAt_ = now;
  frameCount_ = frameNext_ = 0;
}

double QualityGovernor::MedianSinceChange() {
  const int n = frameCount_;
  std::copy_n(frames_.begin(), n, scratch_.begin());
  const auto mid = scratch_.begin() + n / 2;
  std::nth_element(scratch_.begin(), mid, scratch_.begin() + n);
  return *mid;
}

bool QualityGovernor::OnFrame(double seconds, double now, const std::function<bool()>& hold) {
  if (mode_ != QualityMode::Auto) return false;
  if (changedAt_ < 0) changedAt_ = now;
  if (now - changedAt_ < kSettleSeconds) return false;
  frames_[frameNext_] = std::clamp(seconds, 0.0, kLongestFrame);
  frameNext_ = (frameNext_ + 1) % kWindow;
  frameCount_ = std::min(frameCount_ + 1, kWindow);
  if (now - changedAt_ < kMinSecondsBetweenSteps || frameCount_ < kMinFrames) return false;
  // While something is in flight the question waits a moment before it is asked again.
  if (now < askAgainAt_) return false;
  const auto held = [&] {
    if (!hold || !hold()) return false;
    askAgainAt_ = now + kHoldRecheckSeconds;
    return true;
  };

  const double median = MedianSinceChange();
  if (median > kOverBudgetSeconds) {
    if (step_ + 1 >= count_ || held()) return false;
    // The scene's cost goes with its pixels: the scale that would bring the median to the
    // target, among the scale steps.
    const double want = setting().scale / std::sqrt(median / kTargetSeconds);
    int to = step_ + 1;
    while (to + 1 < count_ && ladder_[to].smoothEdges && ladder_[to + 1].smoothEdges &&
           ladder_[to].scale > want)
      ++to;
    // Far over with the scene at its smallest already: smoothing and shadows go together.
    if (ladder_[step_].smoothEdges && !ladder_[step_ + 1].smoothEdges && median > kFarOverSeconds)
      to = count_ - 1;
    // A try at the step above that did not hold goes back where it came from (a paced frame
    // that misses the refresh by a little shows as twice as long), and the next try there
    // waits twice as long.
    if (tryingUp_) {
      to = step_ + 1;
      tryUpAfter_[to] =
          std::min(std::max(tryUpAfter_[to], kFirstTryUpSeconds) * 2, kLongestTryUpSeconds);
    }
    tryingUp_ = false;
    MoveTo(to, now);
    return true;
  }
  tryingUp_ = false;  // the step holds
  if (step_ == 0) return false;
  const double here = now - changedAt_;
  const bool room = median < kRoomSeconds && here >= tryUpAfter_[step_];
  const bool paced =
      median <= kPacedSeconds && here >= std::max(tryUpAfter_[step_], kFirstTryUpSeconds);
  if ((!room && !paced) || held()) return false;
  // Room can be a passing lull in a busy machine: a step up that does not hold backs off too.
  MoveTo(step_ - 1, now);
  tryingUp_ = true;
  return true;
}

}  // namespace engine
