#include "levelplay/BoomAttack.h"

#include "levelplay/LevelManager.h"
#include "platform/Engine.h"
#include "platform/tween/NamedTween.h"

void BoomAttack::Start() {
  engine::NamedTweenArgs args;
  args.scale = engine::Vector3(1, 1, 1);
  args.time = 0.1f;
  // Must match the method name registered in Fields.
  args.oncomplete = "Complete";
  engine::NamedTween::ScaleTo(gameObject(), args);
}

void BoomAttack::Complete() {
  // A boom ended early (its level left) has given the panels back already; they belong to
  // whatever came after it now.
  if (LevelManager* level = LevelManager::Instance(); level && level->isBoomMode) {
    level->isBoomMode = false;
    level->isBoomWait = false;
    level->SetActiveBallPanel(true);
  }
  engine::Destroy(gameObject());
}
