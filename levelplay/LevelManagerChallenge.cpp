// Timed challenges: entering one with its lead-in, the countdown whose remaining seconds are the
// score, its pauses, the time-out, a retry, giving up, and offering a newly unlocked challenge.
#include <string>

#include "foundation/PopupManager.h"
#include "levelplay/LevelCreator.h"
#include "levelplay/LevelManager.h"
#include "levelplay/TapToStartPanel.h"
#include "platform/Log.h"
#include "platform/PerEngine.h"
#include "platform/ui/Label.h"

using ZintGames::Popup::PopupManager;

LevelManager::ChallengeHooks& LevelManager::Challenges() {
  return engine::PerEngine<ChallengeHooks>();
}

void LevelManager::PlayChallenge() {
  const ChallengeHooks& hooks = Challenges();
  if (!hooks.currentLevel || !hooks.currentLevel()) {
    engine::Log::Error("LevelManager: there is no current challenge to play");
    return;
  }
  if (tapToStartPanel && tapToStartPanel->gameObject().activeSelf()) {
    tapToStartPanel->gameObject().SetActive(false);
  }
  if (hooks.markCurrentFailed) hooks.markCurrentFailed();
  // A replay ends where a challenge begins; the challenge leads back to the stored level.
  replayLevel.reset();
  SetIsChallenge(true);
  // The build ends whatever ran before (another attempt's countdown, a boom), so the new
  // attempt's lead-in starts after it.
  RebuildLevel();
  if (LevelCreator* creator = LevelCreator::Instance()) creator->FadeBackground();

  const float time = hooks.currentTime ? hooks.currentTime() : 0.0f;
  if (timerPanel) timerPanel->SetActive(true);
  if (timeText) timeText->SetText(std::to_string(static_cast<int>(time)));
  if (waitPanel) waitPanel->SetActive(true);
  if (waitText) waitText->SetText("3");
  leadInShown = -1;
  leadInTween = Value(3, 3, 0, [this](float v) {
    if (!waitText) return;
    if (v <= 0) {
      waitText->SetText("START");
      return;
    }
    const int n = static_cast<int>(v) + 1;
    if (n == leadInShown) return;
    leadInShown = n;
    waitText->SetText(std::to_string(n));
  });
  leadInTween->OnComplete([this] {
    leadInWait = StartCoroutine(Delay(1, [this] {
      leadInWait = 0;
      if (waitPanel) waitPanel->SetActive(false);
      StartCountdown();
    }));
  });
  ApplyCountdownHolds();
}

engine::Routine LevelManager::Delay(float time, std::function<void()> action) {
  co_await engine::WaitForSeconds{time};
  if (action) action();
}

void LevelManager::StartCountdown() {
  const ChallengeHooks& hooks = Challenges();
  const float t = hooks.currentTime ? hooks.currentTime() : 0.0f;
  score = -1;
  isTimeout = false;
  preval = -1;
  // A fresh countdown replaces one still running, which must not time out the new attempt.
  if (countdownTween) countdownTween->Kill();
  countdownTween = Value(t, t, 0, [this](float v) {
    if (v <= 0) {
      score = 0;
      if (timeText) timeText->SetText("0");
      if (preval != 0) {
        preval = 0;
        OnCountdownSecond.Invoke(0);
      }
      return;
    }
    const int n = static_cast<int>(v) + 1;
    if (n == preval) return;
    preval = n;
    if (timeText) timeText->SetText(std::to_string(n));
    score = n;
    OnCountdownSecond.Invoke(n);
  });
  countdownTween->OnComplete([this] {
    isTimeout = true;
    PopupManager::Open(popupFailedChallengeTemplate, {"LevelManager", "challenge failed popup"});
  });
  // Started under a popup (the failed one a retry closes, a pause during the lead-in), it
  // waits for the screen to clear.
  ApplyCountdownHolds();
}

void LevelManager::PauseCountdown() {
  HoldCountdown(kHoldTool, true);
}

void LevelManager::ContinueCountdown() {
  HoldCountdown(kHoldTool, false);
}

void LevelManager::HoldCountdown(CountdownHold reason, bool held) {
  countdownHolds = held ? (countdownHolds | reason) : (countdownHolds & ~reason);
  ApplyCountdownHolds();
}

void LevelManager::ApplyCountdownHolds() {
  const bool popups = AnyPopupOpen();
  if (countdownTween) {
    if (countdownHolds != 0 || popups) {
      countdownTween->Pause();
    } else {
      countdownTween->Play();
    }
  }
  // The lead-in waits for the popups too (a pause pressed during it), not for the tools.
  if (leadInTween) {
    if (popups) {
      leadInTween->Pause();
    } else {
      leadInTween->Play();
    }
  }
}

void LevelManager::OnPopupsChanged() {
  if (countdownTween || leadInTween) ApplyCountdownHolds();
}

void LevelManager::EndAttempt() {
  if (countdownTween) countdownTween->Kill();
  countdownTween.reset();
  if (leadInTween) leadInTween->Kill();
  leadInTween.reset();
  if (leadInWait != 0) StopCoroutine(leadInWait);
  leadInWait = 0;
  countdownHolds = 0;
  isTimeout = false;
  if (waitPanel) waitPanel->SetActive(false);
}

void LevelManager::OnRestartChallenge() {
  // A boom left running would keep the balls and its hold on the countdown; the retry that
  // was paid for must start.
  ResetPlay();
  // The check may have stopped on a pod solved as the time ran out.
  StartCheckValid();
  HoldCountdown(kHoldWinCheck, false);
  StartCountdown();
}

void LevelManager::GiveUpChallenge() {
  SetIsChallenge(false);
  if (timerPanel) timerPanel->SetActive(false);
  RebuildLevel();
  // The normal level waits for its tap, as after any level left.
  SetActiveGamePanel(false);
  ShowTapToStart();
}

bool LevelManager::OpenPlayChallengePopup() {
  const ChallengeHooks& hooks = Challenges();
  return hooks.openPlayChallengePopup ? hooks.openPlayChallengePopup(*this) : false;
}
