#pragma once
#include <vector>

#include "foundation/PoolableObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace engine {
class ParticleSystem;
}

// The burst of a ball that fell onto the floor: taken from the effect pool, coloured like the
// ball, played, and handed back when its main system stops.
class ExplosionEffect : public ZintGames::PoolableObject {
 public:
  engine::Ref<engine::ParticleSystem> main;
  std::vector<engine::Ref<engine::ParticleSystem>> _particleSystems;

  template <class F>
  static void Fields(F& f) {
    ZintGames::PoolableObject::Fields(f);
    f.Field("main", &ExplosionEffect::main);
    f.Field("_particleSystems", &ExplosionEffect::_particleSystems);
  }

  void Init() override;
  void CleanUp() override;
  void SetColor(engine::Vector4 color);

  bool WantsFrameUpdates() const override { return false; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnSetParent() override;

 private:
  void OnMainStopped();

  engine::Ref<engine::ParticleSystem> listened_;
};
