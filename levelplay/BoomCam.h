#pragma once
#include "foundation/ZintBehaviour.h"

// Marks the scene's second camera, which the pod keeps aligned with its own.
class BoomCam : public ZintBehaviour {
 public:
  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
  }
  bool WantsFrameUpdates() const override { return false; }
};
