#pragma once
#include <functional>

#include "foundation/PoolableObject.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/tween/Tween.h"

namespace engine {
class Camera;
}

// The container of a level: its walls, the spawn point of dropped balls and the camera
// placement. It places the scene's cameras on Init, starts its own camera wide and zooms in
// when play begins.
class Pod : public ZintGames::PoolableObject {
 public:
  engine::Ref<engine::Transform> spawnPoint;
  // Invoked when the start-of-play zoom ends.
  std::function<void()> OnFinishMove;

  template <class F>
  static void Fields(F& f) {
    ZintGames::PoolableObject::Fields(f);
    f.Field("podCamera", &Pod::podCamera);
    f.Field("spawnPoint", &Pod::spawnPoint);
    f.Field("paintObject", &Pod::paintObject);
    f.Field("modelObject", &Pod::modelObject);
  }

  void Init() override;
  void CleanUp() override;
  void OnPlayGame();
  void Shake();

  engine::Camera* PodCamera() const { return podCamera.Get(); }
  float DefaultFov() const { return defaultFov; }
  bool WantsFrameUpdates() const override { return false; }

 protected:
  void OnSetParent() override {}

 private:
  engine::Ref<engine::Camera> podCamera;
  engine::Ref<engine::GameObject> paintObject;
  engine::Ref<engine::GameObject> modelObject;
  float defaultFov = 0;
  engine::TweenHandle zoom_;
};
