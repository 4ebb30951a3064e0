#pragma once
#include "foundation/ZintBehaviour.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

namespace engine {
class Image;
}

// Eases each new level in: when a pod is built, a curtain over the level fades away while the
// pod's camera glides the pod down into its place, so one level gives way to the next instead
// of cutting to it. It starts from the build itself and holds nothing up: the level is
// playable from its first frame, and only the pod's own camera moves (taps are aimed through
// the main camera, which never does).
class LevelTransition : public ZintBehaviour {
 public:
  // The curtain: a full-screen image whose alpha the transition takes from `curtainAlpha` to 0.
  engine::Ref<engine::Image> curtain;
  float curtainAlpha = 0.85f;

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("curtain", &LevelTransition::curtain);
    f.Field("curtainAlpha", &LevelTransition::curtainAlpha);
  }

  static constexpr float kSeconds = 0.5f;
  // How far below its place the camera starts, in world units (the pod starts that far up).
  static constexpr float kGlide = 1.2f;

  bool isPlaying() const { return playing_; }
  // How far the transition has come `t` seconds in: 0 at the build, 1 when it is over.
  static float Progress(float t);

  void Update() override;
  void LateUpdate() override;

 private:
  void Begin();
  void Apply();

  engine::Ref<engine::Transform> spawn_;
  engine::Ref<engine::Transform> camera_;
  engine::Vector3 cameraRest_{0};
  float age_ = 0;
  bool playing_ = false;
};
