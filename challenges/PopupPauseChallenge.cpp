/*
 * Closes the pause popup from either button; giving up first ends a running challenge attempt.
 */
#include "challenges/PopupPauseChallenge.h"

#include "levelplay/LevelManager.h"

void PopupPauseChallenge::OnResumeButtonClick() {
  Close(0);
}

void PopupPauseChallenge::OnGiveUpButtonClick() {
  if (LevelManager* level = LevelManager::Instance(); level && level->IsChallenge()) {
    level->GiveUpChallenge();
  }
  Close(0);
}
