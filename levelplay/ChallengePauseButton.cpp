/*
 * Subscribes once to the level controller's mode changes and sets its own object's active state
 * from each one.
 */
#include "levelplay/ChallengePauseButton.h"

#include "levelplay/LevelManager.h"

void ChallengePauseButton::OnEnable() {
  LevelManager* level = LevelManager::Instance();
  if (!level) return;
  // Once: the button comes and goes with the HUD and with every challenge.
  if (!isRegistered) {
    isRegistered = true;
    level->OnModeChange.Add(this, &ChallengePauseButton::OnModeChange);
  }
  // OnModeChange stays subscribed while the object is inactive, so the next mode change can show
  // the button again.
  if (!level->IsChallenge()) gameObject().SetActive(false);
}

void ChallengePauseButton::OnModeChange() {
  LevelManager* level = LevelManager::Instance();
  gameObject().SetActive(level && level->IsChallenge());
}

void ChallengePauseButton::OpenPausePopup() {
  LevelManager* level = LevelManager::Instance();
  if (!level || !level->IsChallenge()) return;
  if (const auto& open = LevelManager::Challenges().openPausePopup) open();
}
