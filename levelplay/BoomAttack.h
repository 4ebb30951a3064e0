#pragma once
#include "foundation/ZintBehaviour.h"

// The boom's blast: a trigger volume tagged "Boom" that grows to full size in 0.1 seconds and
// takes every ball it touches out of play.
class BoomAttack : public ZintBehaviour {
 public:
  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Method("Complete", &BoomAttack::Complete);
  }

  void Complete();

 protected:
  void Start() override;
};
