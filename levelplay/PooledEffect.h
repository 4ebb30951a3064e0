#pragma once
#include "foundation/PoolableObject.h"
#include "platform/Ref.h"

namespace engine {
class ParticleSystem;
}

// A copy of the effect pool that one particle system plays: `main` starts when the copy is taken
// into use, and its stop hands the copy back, under the effect pool.
class PooledEffect : public ZintGames::PoolableObject {
 public:
  engine::Ref<engine::ParticleSystem> main;

  template <class F>
  static void Fields(F& f) {
    ZintGames::PoolableObject::Fields(f);
    f.Field("main", &PooledEffect::main);
  }

  void Init() override;
  bool WantsFrameUpdates() const override { return false; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnSetParent() override;

 private:
  void OnMainStopped();

  engine::Ref<engine::ParticleSystem> listened_;
};
