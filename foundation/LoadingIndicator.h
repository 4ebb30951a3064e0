#pragma once
#include "foundation/ZintBehaviour.h"

// Spins its loading image.
class LoadingIndicator : public ZintBehaviour {
 public:
  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("speed", &LoadingIndicator::speed);
  }

  void Update() override;

 private:
  float speed = 600;  // degrees per second
};
