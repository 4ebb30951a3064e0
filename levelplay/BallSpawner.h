#pragma once
#include <string>

#include "foundation/ZintBehaviour.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

namespace engine {
class Label;
}

// One button of the ball panel: drops a ball of its kind from the pod's spawn point on every
// tap and hold repeat of the ZintGames::Button on its object, and shows the count left.
class BallSpawner : public ZintBehaviour {
 public:
  int32_t index = 0;
  std::string ballKey;
  engine::Ref<engine::Transform> spawnPoint;
  engine::Ref<engine::Transform> ballTransform;

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("index", &BallSpawner::index);
    f.Field("ballKey", &BallSpawner::ballKey);
    f.Field("ballAmountText", &BallSpawner::ballAmountText);
    f.Field("ballTransform", &BallSpawner::ballTransform);
    f.Method("ScaleToDefault", &BallSpawner::ScaleToDefault);
  }

  void SpawnBall(bool isFirstTap);
  void SetBallAmountText(int amount);
  void OnBallSelected(const std::string& key);
  void RefreshText();
  void OnLevelFinish();
  void ScaleToDefault() {}

  engine::Label* BallAmountText() const { return ballAmountText.Get(); }
  bool IsRight() const { return isRight; }
  bool WantsFrameUpdates() const override { return false; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::Label> ballAmountText;
  bool isRight = false;
};
