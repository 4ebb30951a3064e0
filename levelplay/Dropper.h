#pragma once
#include "foundation/ZintBehaviour.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

class Ball;

// The nozzle the balls come out of. It hangs over the spawn point of the level being played
// (moving there when a new pod is built) and kicks as each ball leaves it. It is only a look:
// no collider, and the spawn point stays where the pod puts it.
class Dropper : public ZintBehaviour {
 public:
  // The part that kicks.
  engine::Ref<engine::GameObject> nozzle;

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("nozzle", &Dropper::nozzle);
  }

  // How far in front of the spawn point the nozzle hangs: level with the balls it drops.
  static constexpr float kDepth = -0.3f;
  static constexpr float kKickSeconds = 0.22f;

  // The nozzle's stretch along its length `t` seconds after a ball left it: a short squeeze
  // up, a bounce past its length and back to exactly 1.
  static float KickAt(float t);

  void LateUpdate() override;
  void Update() override;

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void OnBallSpawn(Ball& ball);

  float kickAge_ = kKickSeconds;
  bool registered_ = false;
};
