#pragma once
#include "foundation/PoolerBase.h"

namespace ZintGames {

// The ball pool: refilled for every level from the records level creation adds, and emptied
// before the next level is built.
class ObjectPooler : public PoolerBase<ObjectPooler> {
 public:
  bool WantsFrameUpdates() const override { return false; }

  template <class F>
  static void Fields(F& f) {
    PoolerBase<ObjectPooler>::Fields(f);
  }

  // Fills the pool from ItemsToPool.
  void InitPooler() { Fill(); }
  // Runs every copy's CleanUp, destroys the copies and forgets every record.
  static void CleanPooler();
};

}  // namespace ZintGames
