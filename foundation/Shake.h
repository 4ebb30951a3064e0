#pragma once
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

namespace ZintGames {

// Jitters a transform around its rest position for a while, then puts it back.
class Shake : public engine::Component {
 public:
  // The transform that is shaken; this object's own when left empty.
  engine::Ref<engine::Transform> camTransform;
  // Count the shake down in real time, so a paused game still settles.
  bool IsUnscaled = true;
  // Seconds of shaking left.
  float shakeDuration = 0;
  // The largest offset from the rest position.
  float shakeAmount = 0.7f;
  // How fast shakeDuration runs down.
  float decreaseFactor = 1;
  // Shrink the offset as the shake runs out.
  bool WillShakeDampen = false;

  void StartShake(float duration);

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  template <class F>
  static void Fields(F& f) {
    f.Field("camTransform", &Shake::camTransform);
    f.Field("IsUnscaled", &Shake::IsUnscaled);
    f.Field("shakeDuration", &Shake::shakeDuration);
    f.Field("shakeAmount", &Shake::shakeAmount);
    f.Field("decreaseFactor", &Shake::decreaseFactor);
    f.Field("WillShakeDampen", &Shake::WillShakeDampen);
  }

 private:
  float shakeTime = 0;
  engine::Vector3 originalPos{0, 0, 0};
};

}  // namespace ZintGames
