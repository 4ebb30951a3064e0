#pragma once
#include <memory>

#include "foundation/ReorderableList.h"
#include "market/BallType.h"

// The skin catalogue in the order the editor gives it. Entries are shared handles to the
// read-only ball-type assets, so whoever keeps one (a prize on offer, the ball in use) keeps
// it alive.
class BallTypeReorderable : public ZintGames::ReorderableList<std::shared_ptr<const BallType>> {
 public:
  template <class F>
  static void Fields(F& f) {
    ZintGames::ReorderableList<std::shared_ptr<const BallType>>::Fields(f);
  }
};
