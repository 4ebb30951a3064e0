#pragma once
#include <string>
#include <vector>

#include "foundation/PoolableObject.h"
#include "market/BallType.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace engine {
class Collider;
struct Collision;
class MeshFilter;
class MeshRenderer;
class TouchSelectable;
struct Finger;
}  // namespace engine

// One pooled ball of the current level. It dresses itself once per ball object in the chosen
// skin and the level's colours, is pushed down and announced when it enters play, and leaves
// play by the floor (count given back, burst), by the boom's blast (count kept) or on restart.
class Ball : public ZintGames::PoolableObject {
 public:
  // The ball kind, "Ball0" to "Ball3": pool key, spawner key and skin/colour index.
  std::string Key;
  // The visible part; its first child is the solid part. The ball panel copies it as an icon.
  engine::Ref<engine::GameObject> ballObject;

  template <class F>
  static void Fields(F& f) {
    ZintGames::PoolableObject::Fields(f);
    f.Field("Key", &Ball::Key);
    f.Field("ballObject", &Ball::ballObject);
  }

  engine::MeshFilter* MeshFilterBallObject();
  engine::MeshRenderer* MeshRendererBallObject();

  void Init() override;
  void CleanUp() override;

  void SetSkinData(const std::vector<BallType::SkinData>& skinData);
  void SetPosition(engine::Vector3 position, bool isRight);
  engine::Vector3 GetPosition() const;
  float GetRadius() const;
  // The radius of its collider in the world, and the depth of the plane it moves in once placed.
  float PlacementRadius() const;
  float PlayPlaneZ() const { return PlacementRadius() - 0.55f; }
  void SetColor(engine::Vector4 color);

  void OnSelect(const engine::Finger& finger);
  void OnReturn();

  // 0 to 3 for "Ball0" to "Ball3", -1 for any other key.
  static int KeyIndex(const std::string& key);

  bool WantsFrameUpdates() const override { return false; }
  void OnCollisionEnter(engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;
  // Where a ball that left the pod at `at` bursts: there, or at the edge of the pod's view
  // nearest to it when it is out of sight.
  static engine::Vector3 BurstPointInView(const engine::Vector3& at);
  void OnDestroy() override;

  // The touch-selection component while the ball can be tapped; null otherwise.
  engine::TouchSelectable* Selectable() const { return _selectable.Get(); }
  bool IsCollision() const { return isCollision; }

 protected:
  engine::Ref<engine::TouchSelectable> _selectable;
  bool isRegister = false;

 private:
  void OnRemoveSelectable();
  void RegisterEvent();
  void DropSelectable(bool immediately);

  bool isCollision = false;
  engine::Ref<engine::MeshFilter> meshFilterBallObject;
  engine::Ref<engine::MeshRenderer> meshRendererBallObject;
};
