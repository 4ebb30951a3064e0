/*
 * Keeps the nozzle over the current spawn point and plays a short stretch each time a ball enters
 * play. OnBallSpawn only resets the kick's age; Update then advances it and scales the nozzle
 * until the kick is over.
 */
#include "levelplay/Dropper.h"

#include <cmath>

#include "levelplay/Events.h"
#include "levelplay/LevelCreator.h"
#include "platform/Time.h"

float Dropper::KickAt(float t) {
  if (t <= 0 || t >= kKickSeconds) return 1;
  const float k = t / kKickSeconds;
  // A quarter of the way in this gives 0.895, the squeeze; at three quarters it gives 1.035, the
  // smaller bounce.
  return 1 - 0.14f * std::sin(k * 2 * glm::pi<float>()) * (1 - k);
}

void Dropper::OnEnable() {
  if (registered_) return;
  registered_ = true;
  Events::OnBallSpawn.Add(this, &Dropper::OnBallSpawn);
}

void Dropper::OnDestroy() {
  ZintBehaviour::OnDestroy();
  if (registered_) Events::OnBallSpawn.Remove(this, &Dropper::OnBallSpawn);
}

void Dropper::OnBallSpawn(Ball&) {
  kickAge_ = 0;
}

void Dropper::Update() {
  if (kickAge_ >= kKickSeconds || !nozzle) return;
  // The last step passes kKickSeconds, where KickAt returns 1, so the nozzle ends at its exact
  // resting scale.
  kickAge_ += engine::Time::deltaTime();
  const float along = KickAt(kickAge_);
  // The two widths shrink as the length grows, keeping the product of the three scales at 1.
  nozzle->transform().SetLocalScale(
      engine::Vector3(1 / std::sqrt(along), along, 1 / std::sqrt(along)));
}

void Dropper::LateUpdate() {
  // A new level brings a new pod with a spawn point of its own; the nozzle follows it there.
  LevelCreator* creator = LevelCreator::Instance();
  const engine::Transform* spawn = creator ? creator->GetSpawnPoint() : nullptr;
  if (!spawn) return;
  const engine::Vector3 at = spawn->position();
  transform().SetPosition(engine::Vector3(at.x, at.y, at.z + kDepth));
}
