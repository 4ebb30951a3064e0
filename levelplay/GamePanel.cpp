/*
 * Keeps the HUD in step with the level controller's mode and with the popups on screen. OnEnable
 * sets the label and buttons afresh, OnModeChange corrects them while the panel lives, and
 * OnPopupsChanged switches one canvas group that gates the buttons. Presses are passed on to the
 * managers and dropped when the manager is absent.
 */
#include "levelplay/GamePanel.h"

#include <string>

#include "foundation/PopupManager.h"
#include "foundation/UserDataManager.h"
#include "levelplay/LevelManager.h"
#include "market/MarketManager.h"
#include "market/StoreNotificationHandler.h"
#include "platform/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"

void GamePanel::Start() {
  OnPopupsChanged();
  if (isRegister) return;
  if (LevelManager* level = LevelManager::Instance()) {
    isRegister = true;
    level->OnModeChange.Add(this, &GamePanel::OnModeChange);
  }
}

void GamePanel::OnModeChange() {
  engine::Log::Debug("On mode change");
  LevelManager* level = LevelManager::Instance();
  if (boomButton && level) boomButton->SetActive(!level->IsChallenge());
  // The countdown takes the level label's place for the challenge and gives it back after.
  if (levelText && level) {
    if (!level->IsChallenge()) ShowLevelNumber();
    levelText->gameObject().SetActive(!level->IsChallenge());
  }
}

// Callers check levelText first, as it is used here untested. The played level counts from 0, so 0
// reads "LEVEL 1".
void GamePanel::ShowLevelNumber() {
  const LevelManager* level = LevelManager::Instance();
  const int played = level ? level->PlayedLevel() : 0;
  levelText->SetText("LEVEL " + std::to_string(played + 1));
}

void GamePanel::OnPopupsChanged() {
  if (!gate) {
    gate = gameObject().GetComponent<engine::CanvasGroup>();
    if (!gate) gate = &gameObject().AddComponent<engine::CanvasGroup>();
  }
  auto* popups = ZintGames::Popup::PopupManager::Instance();
  // Start and OnEnable both come through here, so registration is tried again until the popup
  // manager exists, and the flag keeps it to one.
  if (popups && !isPopupsRegistered) {
    isPopupsRegistered = true;
    popups->OnPopupsChanged.Add(this, &GamePanel::OnPopupsChanged);
  }
  gate->SetInteractable(!LevelManager::AnyPopupOpen());
}

bool GamePanel::ButtonsLive() const {
  // Until OnPopupsChanged has made the gate, the popups are asked directly.
  return gate ? gate->interactable() : !LevelManager::AnyPopupOpen();
}

void GamePanel::OnEnable() {
  OnPopupsChanged();
  LevelManager* level = LevelManager::Instance();
  const bool challenge = level && level->IsChallenge();
  if (levelText) {
    if (!challenge) ShowLevelNumber();
    levelText->gameObject().SetActive(!challenge);
  }
  const bool replay = level && level->IsReplay();
  if (levelsButton) levelsButton->SetActive(replay);
  if (challengesButton && replay) challengesButton->SetActive(false);
  // In a challenge that is no replay, neither condition holds and the button keeps the state it
  // had.
  if (challengesButton && !replay && !challenge) challengesButton->SetActive(true);
  if (StoreNotificationHandler* badge = StoreNotificationHandler::Instance()) {
    badge->CheckForNotification(0);
  }
}

void GamePanel::Restart() {
  if (LevelManager* level = LevelManager::Instance()) level->Restart();
}

void GamePanel::ShowSettings() {
  if (LevelManager* level = LevelManager::Instance()) level->ShowSettings();
}

void GamePanel::OpenMarket() {
  if (MarketManager* market = MarketManager::Instance()) market->OpenMarketPopup();
}
