/*
 * While time remains, each update places the target at a fresh random offset from the rest
 * position that OnEnable recorded, then counts the time down. Once the time is used up, each
 * update writes the rest position back.
 */
#include "foundation/Shake.h"

#include <algorithm>

#include "platform/Random.h"
#include "platform/Time.h"

namespace ZintGames {

void Shake::StartShake(float duration) {
  shakeDuration = duration;
  shakeTime = duration;
}

void Shake::Awake() {
  if (!camTransform) camTransform = &transform();
}

void Shake::OnEnable() {
  if (camTransform) originalPos = camTransform->localPosition();
}

void Shake::Update() {
  engine::Transform* target = camTransform.Get();
  if (!target) return;
  if (shakeDuration > 0) {
    float amount = shakeAmount;
    if (WillShakeDampen) {
      // A duration set in data without StartShake has no length to dampen against: full strength.
      const float left = shakeTime > 0 ? shakeDuration / shakeTime : 1.0f;
      // With shakeAmount 0.7 and a shake of 2 seconds, 0.5 seconds left gives a factor of 0.25 and
      // an offset of at most 0.175.
      amount = shakeAmount * std::clamp(left, 0.0f, 1.0f);
    }
    target->SetLocalPosition(originalPos + engine::Random::InsideUnitSphere() * amount);
    const float dt = IsUnscaled ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    shakeDuration -= dt * decreaseFactor;
  } else {
    shakeDuration = 0;
    target->SetLocalPosition(originalPos);
  }
}

}  // namespace ZintGames
