/*
 * Runs a timed challenge as a chain: lead-in tween, one-second wait, countdown tween, then the
 * time-up hook. Both tweens write to the panels only when the whole number changes, and the
 * countdown also feeds the score and the per-second event. Holds and popups meet in one place that
 * pauses or resumes the tweens, and ending the clock breaks the chain at whichever stage it has
 * reached.
 */
#include "levelplay/ChallengeClock.h"

#include <string>

#include "foundation/ZintBehaviour.h"
#include "platform/ui/Label.h"

void ChallengeClock::StartLeadIn() {
  const float time = Seconds();
  if (panels_.timerPanel) panels_.timerPanel->SetActive(true);
  if (panels_.timeText) panels_.timeText->SetText(std::to_string(static_cast<int>(time)));
  if (panels_.waitPanel) panels_.waitPanel->SetActive(true);
  if (panels_.waitText) panels_.waitText->SetText("3");
  leadInShown_ = -1;
  leadInTween_ = runner_.Value(3, 3, 0, [this](float v) {
    if (!panels_.waitText) return;
    if (v <= 0) {
      panels_.waitText->SetText("START");
      return;
    }
    const int n = static_cast<int>(v) + 1;
    if (n == leadInShown_) return;
    leadInShown_ = n;
    panels_.waitText->SetText(std::to_string(n));
  });
  leadInTween_->OnComplete([this] {
    // This wait is a coroutine, so the holds and popups that pause the tweens do not stop it; the
    // countdown it starts is paused at once if need be.
    leadInWait_ = runner_.StartCoroutine(Delay(1, [this] {
      leadInWait_ = 0;
      if (panels_.waitPanel) panels_.waitPanel->SetActive(false);
      StartCountdown();
    }));
  });
  ApplyHolds();
}

// The action is taken by value so that it lives in the coroutine's frame across the wait.
engine::Routine ChallengeClock::Delay(float time, std::function<void()> action) {
  co_await engine::WaitForSeconds{time};
  if (action) action();
}

void ChallengeClock::StartCountdown() {
  const float t = Seconds();
  score_ = -1;
  isTimeout_ = false;
  preval_ = -1;
  // A fresh countdown replaces one still running, which must not time out the new attempt.
  if (countdownTween_) countdownTween_->Kill();
  countdownTween_ = runner_.Value(t, t, 0, [this](float v) {
    if (v <= 0) {
      score_ = 0;
      if (panels_.timeText) panels_.timeText->SetText("0");
      // Announces zero once, even if the tween reports it again.
      if (preval_ != 0) {
        preval_ = 0;
        onSecond_.Invoke(0);
      }
      return;
    }
    // Rounds up for fractions: 2.4 shows 3 and 0.3 shows 1, so 0 appears only when time is up.
    const int n = static_cast<int>(v) + 1;
    if (n == preval_) return;
    preval_ = n;
    if (panels_.timeText) panels_.timeText->SetText(std::to_string(n));
    score_ = n;
    onSecond_.Invoke(n);
  });
  countdownTween_->OnComplete([this] {
    isTimeout_ = true;
    if (hooks_.timeUp) hooks_.timeUp();
  });
  // Started under a popup (the failed one a retry closes, a pause during the lead-in), it
  // waits for the screen to clear.
  ApplyHolds();
}

void ChallengeClock::SetHeld(Hold reason, bool held) {
  // Each reason is its own bit: with both set (3), releasing the tool leaves 2 and the countdown
  // stays paused.
  holds_ = held ? (holds_ | reason) : (holds_ & ~reason);
  ApplyHolds();
}

void ChallengeClock::ApplyHolds() {
  const bool popups = hooks_.popupsOpen && hooks_.popupsOpen();
  if (countdownTween_) {
    if (holds_ != 0 || popups) {
      countdownTween_->Pause();
    } else {
      countdownTween_->Play();
    }
  }
  // The lead-in waits for the popups too (a pause pressed during it), not for the tools.
  if (leadInTween_) {
    if (popups) {
      leadInTween_->Pause();
    } else {
      leadInTween_->Play();
    }
  }
}

void ChallengeClock::OnPopupsChanged() {
  if (countdownTween_ || leadInTween_) ApplyHolds();
}

void ChallengeClock::End() {
  if (countdownTween_) countdownTween_->Kill();
  countdownTween_.reset();
  if (leadInTween_) leadInTween_->Kill();
  leadInTween_.reset();
  // Left running, the wait would start a countdown after the challenge had ended.
  if (leadInWait_ != 0) runner_.StopCoroutine(leadInWait_);
  leadInWait_ = 0;
  holds_ = 0;
  isTimeout_ = false;
  if (panels_.waitPanel) panels_.waitPanel->SetActive(false);
}
