// Timed challenges: entering one, a retry, giving up, and offering a newly unlocked challenge.
// The lead-in and the countdown themselves are the ChallengeClock's.
#include "foundation/PopupManager.h"
#include "levelplay/LevelCreator.h"
#include "levelplay/LevelManager.h"
#include "platform/Log.h"
#include "platform/PerEngine.h"

using ZintGames::Popup::PopupManager;

LevelManager::ChallengeHooks& LevelManager::Challenges() {
  return engine::PerEngine<ChallengeHooks>();
}

float LevelManager::ChallengeSeconds() {
  const ChallengeHooks& hooks = Challenges();
  return hooks.currentTime ? hooks.currentTime() : 0.0f;
}

void LevelManager::PlayChallenge() {
  const ChallengeHooks& hooks = Challenges();
  if (!hooks.currentLevel || !hooks.currentLevel()) {
    engine::Log::Error("LevelManager: there is no current challenge to play");
    return;
  }
  hud_.HideTapToStart();
  if (hooks.markCurrentFailed) hooks.markCurrentFailed();
  // A replay ends where a challenge begins; the challenge leads back to the stored level.
  replayLevel.reset();
  SetIsChallenge(true);
  // The build ends whatever ran before (another attempt's countdown, a boom), so the new
  // attempt's lead-in starts after it.
  RebuildLevel();
  if (LevelCreator* creator = LevelCreator::Instance()) creator->FadeBackground();
  clock_.StartLeadIn();
}

void LevelManager::OnChallengeTimeUp() {
  PopupManager::Open(popupFailedChallengeTemplate, {"LevelManager", "challenge failed popup"});
}

void LevelManager::PauseCountdown() {
  clock_.SetHeld(ChallengeClock::kHoldTool, true);
}

void LevelManager::ContinueCountdown() {
  clock_.SetHeld(ChallengeClock::kHoldTool, false);
}

void LevelManager::OnPopupsChanged() {
  clock_.OnPopupsChanged();
}

void LevelManager::EndAttempt() {
  clock_.End();
}

void LevelManager::OnRestartChallenge() {
  // A boom left running would keep the balls and its hold on the countdown; the retry that
  // was paid for must start.
  ResetPlay();
  // The check may have stopped on a pod solved as the time ran out.
  StartCheckValid();
  clock_.SetHeld(ChallengeClock::kHoldWinCheck, false);
  clock_.StartCountdown();
}

void LevelManager::GiveUpChallenge() {
  SetIsChallenge(false);
  hud_.SetTimerPanelActive(false);
  RebuildLevel();
  // The normal level waits for its tap, as after any level left.
  SetActiveGamePanel(false);
  ShowTapToStart();
}

bool LevelManager::OpenPlayChallengePopup() {
  const ChallengeHooks& hooks = Challenges();
  return hooks.openPlayChallengePopup ? hooks.openPlayChallengePopup(*this) : false;
}
