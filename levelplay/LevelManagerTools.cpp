// The tools' calls from their buttons and the hub, handed on to LevelTools; the shake also gives
// a stuck ball its chance to settle before the try is called lost again.
#include "levelplay/LevelCreator.h"
#include "levelplay/LevelManager.h"

bool LevelManager::CanUseTools() const {
  return tools_.CanUse();
}

bool LevelManager::BoomButtonClick() {
  return tools_.StartBoom();
}

void LevelManager::OnBoomSelected(engine::Vector3 position) {
  tools_.PlaceBomb(position);
}

void LevelManager::CancelBoom() {
  tools_.CancelBoom();
}

void LevelManager::ShakeButtonClick() {
  stuckChecks = 0;
  tools_.Shake();
}

void LevelManager::ShakePod() {
  if (LevelCreator* creator = LevelCreator::Instance()) creator->ShakePod();
}
