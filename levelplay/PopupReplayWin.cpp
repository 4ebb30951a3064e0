/*
 * Plays the win sound and shows the replayed level's number, counted from 1; continuing ends the
 * replay.
 */
#include "levelplay/PopupReplayWin.h"

#include <string>

#include "levelplay/LevelManager.h"
#include "platform/ui/Label.h"
#include "sound/SoundManager.h"

void PopupReplayWin::OnEnable() {
  PopupBase::OnEnable();
  if (SoundManager* sound = SoundManager::Instance()) sound->Win();
  if (const LevelManager* level = LevelManager::Instance(); level && levelText) {
    levelText->SetText("LEVEL " + std::to_string(level->PlayedLevel() + 1));
  }
}

void PopupReplayWin::OnContinueClick() {
  LevelManager* level = LevelManager::Instance();
  // An immediate close destroys the popup, so only the local pointer is used afterwards.
  Close(0);
  if (level) level->EndReplay();
}
