#pragma once
#include "foundation/ZintBehaviour.h"
#include "platform/Math.h"

// A brief shake of the camera it sits on, for a blast the player should feel. It follows a
// fixed pattern of two unrelated wobbles rather than random offsets, so it never draws on the
// game's random generator, and it puts the camera back exactly where it was. Only the pod's
// own camera shakes: taps are aimed through the main camera, which stays still.
class CameraShake : public ZintBehaviour {
 public:
  // Shakes the pod's camera of the level being played by up to `amplitude` world units for
  // `seconds`; nothing when there is no pod.
  static void ShakePodCamera(float amplitude, float seconds);

  // Starts a shake, or makes the running one as strong as this one from now on.
  void Shake(float amplitude, float seconds);
  bool isShaking() const { return seconds_ > 0; }
  // The camera's offset from its place `t` seconds into a shake of this strength and length.
  static engine::Vector3 OffsetAt(float amplitude, float seconds, float t);

  void Update() override;

 protected:
  void OnDisable() override;

 private:
  void Settle();

  engine::Vector3 rest_{0};
  float amplitude_ = 0;
  float seconds_ = 0;
  float age_ = 0;
};
