#include "levelplay/LevelTransition.h"

#include <algorithm>

#include "levelplay/LevelCreator.h"
#include "levelplay/Pod.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/render/Camera.h"
#include "platform/tween/EaseType.h"
#include "platform/ui/Image.h"

float LevelTransition::Progress(float t) {
  return engine::Evaluate(engine::EaseType::OutCubic, std::clamp(t / kSeconds, 0.0f, 1.0f));
}

void LevelTransition::LateUpdate() {
  // Each build brings a pod with a spawn point of its own: that is a new level to ease in.
  LevelCreator* creator = LevelCreator::Instance();
  engine::Transform* spawn = creator ? creator->GetSpawnPoint() : nullptr;
  if (spawn && spawn != spawn_.Get()) {
    spawn_ = spawn;
    Begin();
  }
}

void LevelTransition::Begin() {
  // A transition cut short by the next build leaves its camera where it belongs.
  if (playing_ && camera_) camera_->SetLocalPosition(cameraRest_);
  LevelCreator* creator = LevelCreator::Instance();
  Pod* pod = creator ? creator->CurrentPod() : nullptr;
  engine::Camera* camera = pod ? pod->PodCamera() : nullptr;
  camera_ = camera ? &camera->transform() : nullptr;
  if (camera_) cameraRest_ = camera_->localPosition();
  age_ = 0;
  playing_ = true;
  Apply();
}

void LevelTransition::Update() {
  if (!playing_) return;
  age_ += std::min(engine::Time::unscaledDeltaTime(), 0.05f);
  Apply();
  if (age_ >= kSeconds) playing_ = false;
}

void LevelTransition::Apply() {
  const float k = Progress(age_);
  if (curtain) {
    engine::Color c = curtain->color();
    c.w = curtainAlpha * (1 - k);
    curtain->SetColor(c);
    curtain->gameObject().SetActive(k < 1);
  }
  if (camera_) camera_->SetLocalPosition(cameraRest_ - engine::Vector3(0, kGlide * (1 - k), 0));
}
