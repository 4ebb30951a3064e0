#include "levelplay/Pod.h"

#include "levelplay/BoomCam.h"
#include "levelplay/Events.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/render/Camera.h"
#include "platform/tween/NamedTween.h"

namespace {

void Align(engine::Camera& camera, const engine::Camera& to) {
  camera.transform().SetPosition(to.transform().position());
  camera.transform().SetRotation(to.transform().rotation());
  camera.SetFieldOfView(to.fieldOfView());
}

void ShakeAlongX(const engine::Ref<engine::GameObject>& part) {
  if (!part) return;
  engine::NamedTweenArgs args;
  args.x = 0.2f;
  args.time = 0.5f;
  engine::NamedTween::ShakePosition(*part, args);
}

}  // namespace

void Pod::Init() {
  if (!podCamera) {
    engine::Log::Error("Pod '" + name() + "' has no podCamera; its cameras stay where they are");
    return;
  }
  if (engine::Camera* main = engine::Camera::main()) Align(*main, *podCamera);

  // Scenes are built with a boom camera; a scene without one still plays, only without it.
  BoomCam* boomCam = engine::FindObjectOfType<BoomCam>();
  engine::Camera* boomCamera = boomCam ? boomCam->GetComponent<engine::Camera>() : nullptr;
  if (boomCamera) {
    Align(*boomCamera, *podCamera);
  } else {
    engine::Log::Warning("Pod: no BoomCam camera in the scene");
  }

  defaultFov = podCamera->fieldOfView();
  podCamera->SetFieldOfView(100);
  Events::TapToStart.Add(this, &Pod::OnPlayGame);
}

void Pod::OnPlayGame() {
  if (!podCamera) return;
  // A second start zooms again from the wide view; the earlier zoom must not keep writing.
  if (zoom_) zoom_->Kill();
  const engine::Ref<engine::Camera> camera = podCamera;
  zoom_ = Value(0.8, 100, defaultFov, [camera](float fov) {
    if (camera) camera->SetFieldOfView(fov);
  });
  zoom_->SetEase(engine::EaseType::OutSine);
  zoom_->OnComplete([this] {
    if (OnFinishMove) OnFinishMove();
  });
}

void Pod::CleanUp() {
  Events::TapToStart.Remove(this, &Pod::OnPlayGame);
}

void Pod::Shake() {
  ShakeAlongX(paintObject);
  ShakeAlongX(modelObject);
}
