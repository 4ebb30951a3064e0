// Won levels played again from the level select: their builds, their end and the way back to
// the stored level. A replay is never stored, pays nothing and moves no progress.
#include <optional>
#include <string>

#include "foundation/UserDataManager.h"
#include "levelplay/LevelManager.h"
#include "platform/Log.h"

void LevelManager::ReplayLevel(int level) {
  const UserDataManager* user = UserDataManager::Instance();
  const int stored = user ? user->CurrentLevel() : 0;
  if (IsChallenge() || level < 0 || level > stored) {
    engine::Log::Warning("LevelManager: level " + std::to_string(level + 1) +
                         " cannot be played from the level select");
    return;
  }
  const std::optional<int32_t> wanted =
      level < stored ? std::optional<int32_t>(level) : std::nullopt;
  // The level already waiting on its start panel is not built again.
  const bool waiting = hud_.TapToStartShown();
  if (wanted == replayLevel && waiting) return;
  replayLevel = wanted;
  RebuildLevel();
  SetActiveGamePanel(false);
  ShowTapToStart();
}

void LevelManager::EndReplay() {
  if (!replayLevel) return;
  replayLevel.reset();
  RebuildLevel();
  SetActiveGamePanel(false);
  ShowTapToStart();
}
