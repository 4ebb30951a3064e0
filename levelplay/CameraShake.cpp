/*
 * Shakes a camera by adding a fading offset to a remembered resting position on each update, and
 * puts it back when the time runs out or the component is disabled. A running shake is marked by
 * seconds_ being above zero, so Settle clears it last of all uses of rest_.
 */
#include "levelplay/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "levelplay/LevelCreator.h"
#include "levelplay/Pod.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/render/Camera.h"

void CameraShake::ShakePodCamera(float amplitude, float seconds) {
  LevelCreator* creator = LevelCreator::Instance();
  Pod* pod = creator ? creator->CurrentPod() : nullptr;
  engine::Camera* camera = pod ? pod->PodCamera() : nullptr;
  if (!camera) return;
  engine::GameObject& object = camera->gameObject();
  CameraShake* shake = object.GetComponent<CameraShake>();
  if (!shake) shake = &object.AddComponent<CameraShake>();
  shake->Shake(amplitude, seconds);
}

engine::Vector3 CameraShake::OffsetAt(float amplitude, float seconds, float t) {
  if (t >= seconds || seconds <= 0) return engine::Vector3(0);
  // The square makes the shake die away quickly: 0.18 over 0.35 seconds is down to 0.045 at 0.175
  // seconds.
  const float fade = 1 - t / seconds;
  const float a = amplitude * fade * fade;
  constexpr float kTwoPi = 6.2831853f;
  return engine::Vector3(a * std::sin(kTwoPi * 23.0f * t),
                         a * 0.8f * std::sin(kTwoPi * 17.0f * t + 1.3f), 0);
}

void CameraShake::Shake(float amplitude, float seconds) {
  // Recorded only at rest; taken mid-shake, it would include the current offset and the camera
  // would drift.
  if (!isShaking()) rest_ = transform().localPosition();
  // A weaker shake can't soften a running one, though its length and a fresh age still take over.
  amplitude_ = std::max(amplitude, isShaking() ? amplitude_ : 0.0f);
  seconds_ = seconds;
  age_ = 0;
}

void CameraShake::Update() {
  if (!isShaking()) return;
  age_ += engine::Time::deltaTime();
  if (age_ >= seconds_) {
    Settle();
    return;
  }
  transform().SetLocalPosition(rest_ + OffsetAt(amplitude_, seconds_, age_));
}

void CameraShake::Settle() {
  if (!isShaking()) return;
  transform().SetLocalPosition(rest_);
  seconds_ = 0;
  age_ = 0;
  amplitude_ = 0;
}

void CameraShake::OnDisable() {
  Settle();
}
