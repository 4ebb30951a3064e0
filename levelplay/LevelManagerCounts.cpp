// The level's ball counts, the balls in play and the check ten times a second against the limit
// line that opens the win check once the pod is solved.
#include <algorithm>
#include <string>

#include "ads/GameAnalytics.h"
#include "foundation/PopupManager.h"
#include "foundation/UserDataManager.h"
#include "levelplay/Ball.h"
#include "levelplay/Events.h"
#include "levelplay/LevelManager.h"
#include "levelplay/LineChecker.h"
#include "platform/Log.h"
#include "platform/Transform.h"

using ZintGames::Popup::PopupManager;

void LevelManager::StartCheckValid() {
  // An older check still running would have the level checked twice as often.
  CancelInvoke(kCheckValid);
  InvokeRepeating(kCheckValid, 0, 0.1f);
}

void LevelManager::CheckValid() {
  if (CheckBalls()) {
    // One thing at a time: a pod solved under a popup (the settings, the market, a challenge's
    // failed popup) waits for it to close before its win check opens; a challenge whose time
    // has run out cannot be won any more.
    if (CheckBallAmount() && !AnyPopupOpen() && !(IsChallenge() && clock_.IsTimeout())) {
      CancelInvoke(kCheckValid);
      if (IsChallenge()) clock_.SetHeld(ChallengeClock::kHoldWinCheck, true);
      PopupManager::Open(popupWinCheckTemplate, {"LevelManager", "win check popup"});
      hud_.DisableToolButtons();
      Events::OnValidAction();
      return;
    }
    stuckChecks = 0;
    Events::OnValidAction();
  } else {
    NoteStuck(CheckBallAmount() && !ballInfos.empty() && !isBoomMode && !isBoomWait);
    Events::OnNotValidAction();
  }
  hud_.ReenableToolButtons();
}

void LevelManager::NoteStuck(bool stuck) {
  if (!stuck) {
    stuckChecks = 0;
    return;
  }
  if (stuckChecks >= kOutOfBallsChecks || ++stuckChecks < kOutOfBallsChecks) return;
  // A ball that falls out and comes back does not make the try a second failure.
  if (failReported || IsChallenge()) return;
  failReported = true;
  GameAnalytics::LevelFail(PlayedLevel() + 1);
}

void LevelManager::StartTry() {
  stuckChecks = 0;
  failReported = false;
}

void LevelManager::ContinueCheckValid() {
  StartCheckValid();
  // The win check that paused the countdown was aborted by a falling ball: the clock runs on
  // with the check, or the attempt could never time out.
  if (IsChallenge() && !clock_.IsTimeout()) clock_.SetHeld(ChallengeClock::kHoldWinCheck, false);
}

bool LevelManager::CheckBalls() const {
  if (activeBallList.empty()) return true;
  if (!lineChecker) {
    // Without its line a level cannot be judged, and it must not be won by default.
    if (!lineMissingReported) engine::Log::Error("LevelManager: no limit line to check against");
    lineMissingReported = true;
    return false;
  }
  const float line = lineChecker->Position();
  for (const auto& ref : activeBallList) {
    const Ball* ball = ref.Get();
    if (!ball || !ball->gameObject().activeSelf()) continue;
    if (ball->transform().position().y + ball->GetRadius() > line) return false;
  }
  return true;
}

bool LevelManager::CheckBallAmount() const {
  for (const BallInfo& info : ballInfos) {
    if (info.currentAmount() >= 1) return false;
  }
  return true;
}

bool LevelManager::CheckHasActiveBall() const {
  return std::any_of(activeBallList.begin(), activeBallList.end(),
                     [](const engine::Ref<Ball>& b) { return b && b->gameObject().activeSelf(); });
}

void LevelManager::OnNewBallActivate(Ball& ball) {
  const bool listed = std::any_of(activeBallList.begin(), activeBallList.end(),
                                  [&](const engine::Ref<Ball>& b) { return b.Get() == &ball; });
  if (!listed) activeBallList.emplace_back(&ball);
}

bool LevelManager::ValidIndex(int index, const char* operation) const {
  if (index >= 0 && index < static_cast<int>(ballInfos.size())) return true;
  engine::Log::Error(std::string("LevelManager.") + operation + ": no ball kind at index " +
                     std::to_string(index) + " (the level has " + std::to_string(ballInfos.size()) +
                     ")");
  return false;
}

void LevelManager::OnDecreaseBallAmount(int index) {
  if (!ValidIndex(index, "OnDecreaseBallAmount")) return;
  BallInfo& info = ballInfos[static_cast<size_t>(index)];
  if (info.currentAmount() > 0) info.SetCurrentAmount(info.currentAmount() - 1);
}

void LevelManager::OnIncreaseBallAmount(int index) {
  if (!ValidIndex(index, "OnIncreaseBallAmount")) return;
  BallInfo& info = ballInfos[static_cast<size_t>(index)];
  info.SetCurrentAmount(info.currentAmount() + 1);
}

int LevelManager::GetCurrentBallAmount(int index) const {
  if (!ValidIndex(index, "GetCurrentBallAmount")) return 0;
  return ballInfos[static_cast<size_t>(index)].currentAmount();
}

int LevelManager::GetBallAmount(int index) const {
  if (!ValidIndex(index, "GetBallAmount")) return 0;
  return ballInfos[static_cast<size_t>(index)].ballAmount();
}

bool LevelManager::CanMakeBall(int index) const {
  if (!ValidIndex(index, "CanMakeBall")) return false;
  return ballInfos[static_cast<size_t>(index)].currentAmount() > 0;
}
