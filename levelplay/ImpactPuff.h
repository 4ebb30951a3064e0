#pragma once
#include "levelplay/PooledEffect.h"
#include "platform/Math.h"

// The little puff of dust where a ball lands hard: lent by the effect pool, which keeps a fixed
// number of them, turned to spread along the surface it hit, and handed back when it has faded.
class ImpactPuff : public PooledEffect {
 public:
  template <class F>
  static void Fields(F& f) {
    PooledEffect::Fields(f);
  }

  // Takes a free puff from the effect pool and plays it at `point`, opening away from the
  // surface whose normal is `normal`, sized by `strength` (0 to 1), tinted towards `tint`;
  // false when every puff is in use, which a pile of landings in one moment may well do.
  static bool PlayAt(engine::Vector3 point, engine::Vector3 normal, float strength,
                     engine::Color tint);

  void CleanUp() override;
};
