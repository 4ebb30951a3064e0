#pragma once
#include <vector>

#include "levelplay/PooledEffect.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace engine {
class ParticleSystem;
}

// The burst of a ball that fell onto the floor: taken from the effect pool, coloured like the
// ball, played, and handed back when its main system stops.
class ExplosionEffect : public PooledEffect {
 public:
  std::vector<engine::Ref<engine::ParticleSystem>> _particleSystems;

  template <class F>
  static void Fields(F& f) {
    PooledEffect::Fields(f);
    f.Field("_particleSystems", &ExplosionEffect::_particleSystems);
  }

  void CleanUp() override;
  void SetColor(engine::Vector4 color);
};
