// The controller's activation, the build and start of a level, its panels, the restart, the
// settings popup, re-skinning and the popups it makes. The other concerns each have a file of
// their own; LevelManager.h lists them along the path of one level.
#include "levelplay/LevelManager.h"

#include "foundation/ObjectPooler.h"
#include "foundation/PopupBase.h"
#include "foundation/PopupManager.h"
#include "foundation/UserDataManager.h"
#include "levelplay/Ball.h"
#include "levelplay/BallPanel.h"
#include "levelplay/Events.h"
#include "levelplay/GamePanel.h"
#include "levelplay/RestartSweep.h"
#include "levelplay/TapToStartPanel.h"
#include "market/MarketManager.h"
#include "platform/Log.h"
#include "platform/services/AnalyticsService.h"

using ZintGames::Popup::PopupBase;
using ZintGames::Popup::PopupManager;

// The flag is written before the listeners run, so they already read the new mode. An unchanged
// value still raises the event. PlayChallenge and GiveUpChallenge call this before RebuildLevel,
// because InitLevel chooses its start by the mode.
void LevelManager::SetIsChallenge(bool value) {
  isChallenge = value;
  OnModeChange.Invoke();
}

int LevelManager::PlayedLevel() const {
  if (replayLevel) return *replayLevel;
  const UserDataManager* user = UserDataManager::Instance();
  return user ? user->CurrentLevel() : 0;
}

void LevelManager::OnEnable() {
  hud_.Resolve(false);
  SubscribeMarket();
  SubscribePopups();
  // Once per controller: a second activation must not make every win count twice.
  if (isRegistered) return;
  isRegistered = true;
  Events::OnBallSpawn.Add(this, &LevelManager::OnNewBallActivate);
  Events::TapToStart.Add(this, &LevelManager::OnTapToStart);
  Events::OnFinishCheck.Add(this, &LevelManager::OnWin);
  Events::OnBoomSelected.Add(this, &LevelManager::OnBoomSelected);
  rateList = {3, 8, 15, 23, 30, 40};
  _reviewManager = std::make_unique<engine::ReviewManager>();
}

void LevelManager::SubscribeMarket() {
  // The market may come up after the controller; the first level built then subscribes.
  if (isMarketSubscribed) return;
  MarketManager* market = MarketManager::Instance();
  if (!market) return;
  // Set only once a market was found, so a call that finds none leaves the next one free to try.
  isMarketSubscribed = true;
  market->OnUpdateSelectedBall.Add(this, &LevelManager::OnSkinChange);
}

void LevelManager::SubscribePopups() {
  // The popup layer may come up after the controller; the first level built then subscribes.
  if (isPopupsSubscribed) return;
  auto* popups = ZintGames::Popup::PopupManager::Instance();
  if (!popups) return;
  isPopupsSubscribed = true;
  popups->OnPopupsChanged.Add(this, &LevelManager::OnPopupsChanged);
}

bool LevelManager::AnyPopupOpen() {
  const auto* popups = ZintGames::Popup::PopupManager::Instance();
  if (!popups) return false;
  for (const auto& p : popups->activePopups) {
    if (p) return true;
  }
  return false;
}

void LevelManager::InitLevel(const std::vector<LevelTable::BallItem>& ballItems) {
  SubscribeMarket();
  SubscribePopups();
  ballInfos.clear();
  for (const auto& item : ballItems) ballInfos.emplace_back(item.amount);
  hud_.Resolve(true);
  for (size_t i = 0; i < ballItems.size(); ++i) {
    if (_ballPanel) _ballPanel->AddBallButton(ballItems[i], static_cast<int>(i));
  }
  if (_ballPanel) {
    _ballPanel->CalculatePosition(static_cast<int>(ballItems.size()));
    _ballPanel->OnSkinChange();
  }
  SetActiveBallPanel(false);
  StartTry();
  StartCheckValid();
  if (IsChallenge()) OnTapToStart();
}

void LevelManager::OnTapToStart() {
  hud_.Resolve(false);
  SetActiveBallPanel(true);
  SetActiveGamePanel(true);
  if (!IsChallenge()) hud_.SetTimerPanelActive(false);
}

void LevelManager::SetActiveBallPanel(bool isActive) {
  hud_.SetBallPanelActive(isActive);
}

void LevelManager::SetActiveGamePanel(bool isActive) {
  hud_.SetGamePanelActive(isActive);
}

void LevelManager::ShowTapToStart() {
  hud_.ShowTapToStart();
}

void LevelManager::ResetPlay() {
  // A boom does not outlive the try it was asked for: it ends, and a boom that had not chosen
  // its ball gives the use back.
  CancelBoom();
  // The balls leave play at once; the sweep only shows them going.
  if (RestartSweep* sweep = RestartSweep::Instance()) sweep->Capture(activeBallList);
  Events::OnRestartAction();
  for (BallInfo& info : ballInfos) info.SetCurrentAmount(info.ballAmount());
  Events::OnRefreshBallSpawnerAction();
  StartTry();
}

void LevelManager::Restart() {
  ResetPlay();
  if (IsChallenge()) return;
  engine::AnalyticsService::Current().LogEvent("replay_level", {{"level", PlayedLevel() + 1}});
}

void LevelManager::ShowSettings() {
  PopupManager::Open(popupSettingsTemplate, {"LevelManager", "settings popup"});
}

void LevelManager::OnSkinChange() {
  MarketManager* market = MarketManager::Instance();
  const std::shared_ptr<const BallType> type = market ? market->CurrentBall() : nullptr;
  ZintGames::ObjectPooler* pooler = ZintGames::ObjectPooler::Instance();
  if (!type || !pooler) return;
  const ZintGames::ObjectPooler::CopyList copies = pooler->PoolableObjects;
  for (const auto& ref : copies) {
    // The pool may hold objects of other types; the cast passes over them, and empty references
    // are skipped.
    if (Ball* ball = ref ? dynamic_cast<Ball*>(ref.Get()) : nullptr) {
      ball->SetSkinData(type->SkinDatas);
    }
  }
}
