/*
 * Keeps the button hidden while the level manager reports a challenge and shown otherwise, also
 * when there is no level manager.
 */
#include "challenges/ChallengeButton.h"

#include "challenges/ChallengeManager.h"
#include "levelplay/LevelManager.h"

void ChallengeButton::Start() {
  if (isRegistered) return;
  if (LevelManager* level = LevelManager::Instance()) {
    isRegistered = true;
    level->OnModeChange.Add(this, &ChallengeButton::OnModeChange);
    // Applies the current mode at once, as the listener hears only later changes.
    OnModeChange();
  }
}

void ChallengeButton::OnModeChange() {
  LevelManager* level = LevelManager::Instance();
  gameObject().SetActive(!(level && level->IsChallenge()));
}

void ChallengeButton::OpenChallengePopup() {
  if (ChallengeManager* manager = ChallengeManager::Instance()) manager->OpenChallengePopup();
}
