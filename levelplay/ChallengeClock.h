#pragma once
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/Action.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/tween/Tween.h"

class ZintBehaviour;
namespace engine {
class Label;
}  // namespace engine

// The clock of a timed challenge: the lead-in (3, 2, 1, "START") and then the countdown whose
// remaining whole seconds are the score, until the time is up. It runs only while nothing holds
// it: a tool's press or video, the win check, and any popup on screen (the lead-in waits for the
// popups only).
class ChallengeClock {
 public:
  // Reasons of the countdown's hold besides the popups on screen.
  enum Hold : uint8_t { kHoldTool = 1, kHoldWinCheck = 2 };

  // The challenge panels; the controller's own references, filled in as its scenes load.
  struct Panels {
    const engine::Ref<engine::GameObject>& waitPanel;
    const engine::Ref<engine::Label>& waitText;
    const engine::Ref<engine::GameObject>& timerPanel;
    const engine::Ref<engine::Label>& timeText;
  };

  struct Hooks {
    // The challenge's time in seconds, read when the lead-in and the countdown start.
    std::function<float()> seconds;
    // Whether a popup is on screen.
    std::function<bool()> popupsOpen;
    // The time is up (after IsTimeout turned true).
    std::function<void()> timeUp;
  };

  // `runner` runs the tweens and the lead-in's wait; `score` and `onSecond` are told of every
  // whole second shown.
  ChallengeClock(ZintBehaviour& runner, Panels panels, int32_t& score,
                 engine::Action<int>& onSecond, Hooks hooks)
      : runner_(runner),
        panels_(panels),
        score_(score),
        onSecond_(onSecond),
        hooks_(std::move(hooks)) {}
  ChallengeClock(const ChallengeClock&) = delete;
  ChallengeClock& operator=(const ChallengeClock&) = delete;

  // Shows the timer with the full time and the lead-in, which starts the countdown one second
  // after it has reached "START".
  void StartLeadIn();
  // A fresh countdown from the full time; one still running is replaced.
  void StartCountdown();
  void SetHeld(Hold reason, bool held);
  // Pauses or resumes the countdown (and the lead-in) as the holds and the popups say.
  void ApplyHolds();
  void OnPopupsChanged();
  // Stops the lead-in and the countdown, drops the holds and hides the lead-in panel.
  void End();

  bool IsTimeout() const { return isTimeout_; }
  const engine::TweenHandle& CountdownTween() const { return countdownTween_; }
  const engine::TweenHandle& LeadInTween() const { return leadInTween_; }

 private:
  static engine::Routine Delay(float time, std::function<void()> action);
  float Seconds() const { return hooks_.seconds ? hooks_.seconds() : 0.0f; }

  ZintBehaviour& runner_;
  Panels panels_;
  int32_t& score_;
  engine::Action<int>& onSecond_;
  Hooks hooks_;
  // The countdown's last shown number; -1 before its first.
  int32_t preval_ = -1;
  bool isTimeout_ = false;
  engine::TweenHandle countdownTween_;
  engine::TweenHandle leadInTween_;
  // The lead-in's one-second wait on "START"; 0 when none runs.
  engine::RoutineId leadInWait_ = 0;
  uint8_t holds_ = 0;
  // The lead-in's last shown number.
  int32_t leadInShown_ = -1;
};
