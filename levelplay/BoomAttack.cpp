/*
 * Grows the blast to full size, then ends the controller's boom mode, brings the ball panel back
 * and destroys the blast.
 */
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
  if (LevelManager* level = LevelManager::Instance()) {
    level->isBoomMode = false;
    level->isBoomWait = false;
    level->SetActiveBallPanel(true);
  }
  engine::Destroy(gameObject());
}
