// Timed challenges: entering one with its lead-in, the countdown whose remaining seconds are the
// score, its pauses, the time-out, a retry, giving up, and offering a newly unlocked challenge.
#include <string>

#include "levelplay/LevelCreator.h"
#include "levelplay/LevelManager.h"
#include "levelplay/TapToStartPanel.h"
#include "platform/Log.h"
#include "platform/PerEngine.h"
#include "platform/ui/Label.h"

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
  // A countdown still running (a challenge started from the list during another) must not
  // time out the new attempt during its lead-in.
  if (countdownTween) countdownTween->Kill();
  const float time = hooks.currentTime ? hooks.currentTime() : 0.0f;
  if (timerPanel) timerPanel->SetActive(true);
  if (timeText) timeText->SetText(std::to_string(static_cast<int>(time)));
  if (waitPanel) waitPanel->SetActive(true);
  if (waitText) waitText->SetText("3");

  leadInShown = -1;
  auto leadIn = Value(3, 3, 0, [this](float v) {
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
  leadIn->OnComplete([this] {
    StartCoroutine(Delay(1, [this] {
      if (waitPanel) waitPanel->SetActive(false);
      StartCountdown();
    }));
  });

  SetIsChallenge(true);
  RebuildLevel();
  if (LevelCreator* creator = LevelCreator::Instance()) creator->FadeBackground();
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
      return;
    }
    const int n = static_cast<int>(v) + 1;
    if (n == preval) return;
    preval = n;
    if (timeText) timeText->SetText(std::to_string(n));
    score = n;
  });
  countdownTween->OnComplete([this] {
    isTimeout = true;
    MakePopup(popupFailedChallengeTemplate, "challenge failed popup", false);
  });
}

void LevelManager::PauseCountdown() {
  if (countdownTween) countdownTween->Pause();
}

void LevelManager::ContinueCountdown() {
  if (countdownTween) countdownTween->Play();
}

void LevelManager::OnRestartChallenge() {
  if (ResetPlay()) StartCountdown();
}

void LevelManager::GiveUpChallenge() {
  SetIsChallenge(false);
  RebuildLevel();
}

bool LevelManager::OpenPlayChallengePopup() {
  const ChallengeHooks& hooks = Challenges();
  return hooks.openPlayChallengePopup ? hooks.openPlayChallengePopup(*this) : false;
}
