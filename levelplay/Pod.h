#pragma once
#include <functional>
#include <vector>

#include "foundation/PoolableObject.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/tween/Tween.h"

#include "platform/render/MeshFilter.h"

namespace engine {
class Camera;
}

// The container of a level: its walls, the spawn point of dropped balls and the camera
// placement. It places the scene's cameras on Init, starts its own camera wide and zooms in
// when play begins. Its back panel is cut to the inside of its walls when it is made, and the
// level's backdrop colour tints its walls, panel and trims.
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
    f.Field("backPanel", &Pod::backPanel);
  }

  void Init() override;
  void CleanUp() override;
  void OnPlayGame();
  void Shake();
  // Tints the walls, the back panel and the trims after the level's backdrop colour.
  void ApplyPalette(const engine::Color& backdrop);
  // The outline the back panel was cut to, in the pod's world space (empty without a panel).
  const std::vector<engine::Vector2>& BackOutline() const { return backOutline_; }

  engine::Camera* PodCamera() const { return podCamera.Get(); }
  float DefaultFov() const { return defaultFov; }
  bool WantsFrameUpdates() const override { return false; }

 protected:
  void OnSetParent() override {}

 private:
  void CutBackPanel();

 private:
  engine::Ref<engine::Camera> podCamera;
  engine::Ref<engine::GameObject> paintObject;
  engine::Ref<engine::GameObject> modelObject;
  engine::Ref<engine::MeshFilter> backPanel;
  std::vector<engine::Vector2> backOutline_;
  float defaultFov = 0;
  engine::TweenHandle zoom_;
};
