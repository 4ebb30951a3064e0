#pragma once
#include "challenges/ChallengeDetail.h"
#include "foundation/ReorderableList.h"
#include "platform/AssetDatabase.h"

// The challenge catalogue in the order the editor gives it, each entry a shared read-only asset.
class ChallengeDetailReorderable
    : public ZintGames::ReorderableList<engine::AssetRef<ChallengeDetail>> {
 public:
  template <class F>
  static void Fields(F& f) {
    ZintGames::ReorderableList<engine::AssetRef<ChallengeDetail>>::Fields(f);
  }
};
