#include "levelplay/BoomButton.h"

#include "ads/GameAnalytics.h"
#include "levelplay/Events.h"
#include "levelplay/LevelManager.h"

void BoomButton::OnEnable() {
  AdButton::OnEnable();
  if (isRegistered) return;
  LevelManager* level = LevelManager::Instance();
  if (!level) return;
  isRegistered = true;
  level->OnBoomCancelled.Add(this, &BoomButton::OnBoomCancelled);
  Events::OnBoomSelected.Add(this, &BoomButton::OnBallChosen);
}

void BoomButton::ButtonClick() {
  LevelManager* level = LevelManager::Instance();
  if (!level) return;
  // The press that started the boom calls it off; it never asks for another video.
  if (level->isBoomMode && !level->isBoomWait) {
    level->CancelBoom();
    return;
  }
  if (!level->CheckHasActiveBall() || !level->CanUseTools()) return;
  pressWasFree = FreeUseOpen();
  AdButton::ButtonClick();
}

void BoomButton::OnButtonClick() {
  LevelManager* level = LevelManager::Instance();
  if (level && level->BoomButtonClick()) pending = pressWasFree ? Use::Free : Use::Paid;
}

void BoomButton::OnWatchVideo() {
  // The video pays for one boom, used at once; the next one needs another video. When the
  // level can take no boom now, the paid use waits for the next press.
  LevelManager* level = LevelManager::Instance();
  if (level && level->BoomButtonClick()) {
    pending = Use::Paid;
    StartReadyPoll();
  } else {
    GiveUseBack(false);
  }
  GameAnalytics::VideoAdsWatch(GameAnalytics::BoomPlacement);
}

void BoomButton::OnBoomCancelled(bool ballChosen) {
  const Use use = pending;
  pending = Use::None;
  if (ballChosen || use == Use::None) return;
  GiveUseBack(use == Use::Free);
}

void BoomButton::OnBallChosen(engine::Vector3) {
  pending = Use::None;
}
