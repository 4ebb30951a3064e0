#pragma once
#include "foundation/PoolableObject.h"
#include "platform/Math.h"

namespace engine {
struct Collision;
}

namespace ZintGames::Examples {

// The pool demonstration's falling piece: dropped with a push, kicked once on its first contact.
class MapObject : public ZintGames::PoolableObject {
 public:
  template <class F>
  static void Fields(F& f) {
    ZintGames::PoolableObject::Fields(f);
  }

  void Init() override;
  void CleanUp() override;
  void SetPosition(engine::Vector3 position);

  void OnCollisionEnter(engine::Collision& collision) override;
  bool WantsFrameUpdates() const override { return false; }
  bool IsCollision() const { return isCollision; }

 private:
  bool isCollision = false;
};

}  // namespace ZintGames::Examples
