/*
 * Turns each tap or hold repeat of a ball button into one pooled ball in play and keeps the
 * printed count in step with the level controller, which owns the real number. A drop asks
 * CanMakeBall, borrows a ball, places and activates it, and only then lowers the count. A ball
 * that hits the floor comes back through OnBallSelected, which raises the count again. That
 * subscription lasts from Awake to OnDestroy, while the others follow OnEnable and OnDisable.
 */
#include "levelplay/BallSpawner.h"

#include <string>

#include "foundation/Button.h"
#include "foundation/ObjectPooler.h"
#include "levelplay/Ball.h"
#include "levelplay/Events.h"
#include "levelplay/LevelManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/Label.h"
#include "sound/SoundManager.h"

void BallSpawner::Awake() {
  // A ball can fall out while the panel is hidden (during a boom, with the market open); its
  // count must still come back, or the level could be won with that ball never dropped again.
  // So the floor returns are heard for the button's whole life, not only while it shows.
  Events::OnBallSelected.Add(this, &BallSpawner::OnBallSelected);
}

void BallSpawner::OnDestroy() {
  Events::OnBallSelected.Remove(this, &BallSpawner::OnBallSelected);
}

void BallSpawner::OnEnable() {
  if (auto* button = GetComponent<ZintGames::Button>()) {
    // Emptying the list first leaves SpawnBall as its one handler, so a tap can't drop two balls;
    // it also throws out handlers added by anyone else.
    button->OnHoldTap.Clear();
    button->OnHoldTap.Add(this, &BallSpawner::SpawnBall);
  }
  Events::OnFinishCheck.Add(this, &BallSpawner::OnLevelFinish);
  Events::OnRefreshBallSpawner.Add(this, &BallSpawner::RefreshText);
}

void BallSpawner::OnDisable() {
  if (auto* button = GetComponent<ZintGames::Button>()) {
    button->OnHoldTap.Remove(this, &BallSpawner::SpawnBall);
  }
  Events::OnRefreshBallSpawner.Remove(this, &BallSpawner::RefreshText);
  Events::OnFinishCheck.Remove(this, &BallSpawner::OnLevelFinish);
}

void BallSpawner::SpawnBall(bool) {
  LevelManager* level = LevelManager::Instance();
  if (!level || !level->CanMakeBall(index)) return;
  if (SoundManager* sound = SoundManager::Instance()) sound->Spawn();
  ZintGames::ObjectPooler* pool = ZintGames::ObjectPooler::Instance();
  auto* ball = dynamic_cast<Ball*>(pool ? pool->GetPooledObject("Ball", ballKey) : nullptr);
  // Giving up here or at the missing spawn point leaves the count untouched, since it is lowered
  // only after a ball is active.
  if (!ball) {
    engine::Log::Error("BallSpawner: the ball pool has no ball with key '" + ballKey + "'");
    return;
  }
  if (!spawnPoint) {
    engine::Log::Error("BallSpawner '" + ballKey + "' has no spawn point");
    return;
  }
  // Flipped before use, so the first ball gets true, the second false, and so on.
  isRight = !isRight;
  ball->SetPosition(spawnPoint->position(), isRight);
  ball->Activate();
  level->OnDecreaseBallAmount(index);
  SetBallAmountText(level->GetCurrentBallAmount(index));
}

void BallSpawner::SetBallAmountText(int amount) {
  if (ballAmountText) ballAmountText->SetText(std::to_string(amount));
}

void BallSpawner::OnBallSelected(const std::string& key) {
  // Each button hears the floor returns of all kinds; the key keeps the others from raising their
  // own counts.
  if (key != ballKey) return;
  LevelManager* level = LevelManager::Instance();
  if (!level) return;
  level->OnIncreaseBallAmount(index);
  SetBallAmountText(level->GetCurrentBallAmount(index));
}

void BallSpawner::RefreshText() {
  if (LevelManager* level = LevelManager::Instance()) {
    SetBallAmountText(level->GetCurrentBallAmount(index));
  }
}

void BallSpawner::OnLevelFinish() {
  Events::OnFinishCheck.Remove(this, &BallSpawner::OnLevelFinish);
  engine::Destroy(gameObject());
}
