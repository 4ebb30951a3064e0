#include "levelplay/ChallengeButton.h"

#include "levelplay/LevelManager.h"

void ChallengeButton::OnEnable() {
  LevelManager* level = LevelManager::Instance();
  if (!level) return;
  // Once: the button comes and goes with the HUD and with every challenge.
  if (!isRegistered) {
    isRegistered = true;
    level->OnModeChange.Add(this, &ChallengeButton::OnModeChange);
  }
  if (level->IsChallenge()) gameObject().SetActive(false);
}

void ChallengeButton::OnModeChange() {
  LevelManager* level = LevelManager::Instance();
  gameObject().SetActive(!(level && level->IsChallenge()));
}

void ChallengeButton::OpenChallengePopup() {
  if (const auto& open = LevelManager::Challenges().openChallengeList) open();
}
