#pragma once
#include "foundation/ZintBehaviour.h"
#include "platform/Ref.h"
#include "platform/ui/Image.h"

// One key of the chest popup: still to be used, or spent.
class ChessKey : public ZintBehaviour {
 public:
  engine::Ref<engine::Image> key;
  engine::Ref<engine::Image> keyUnlock;

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("key", &ChessKey::key);
    f.Field("keyUnlock", &ChessKey::keyUnlock);
  }

  bool WantsFrameUpdates() const override { return false; }

  // True shows the key as spent, false as available.
  void SetStatus(bool isUnlock);
  bool IsSpent() const { return keyUnlock && keyUnlock->enabled(); }
};
