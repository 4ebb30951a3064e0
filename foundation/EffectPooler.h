#pragma once
#include "foundation/PoolerBase.h"

// The game's pool of burst effects and popup list rows: filled once when it starts, from the
// records set in its template, and kept for the whole run.
class EffectPooler : public ZintGames::PoolerBase<EffectPooler> {
 public:
  template <class F>
  static void Fields(F& f) {
    ZintGames::PoolerBase<EffectPooler>::Fields(f);
  }

 protected:
  void Start() override;
};
