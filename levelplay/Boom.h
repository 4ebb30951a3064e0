#pragma once
#include "foundation/ZintBehaviour.h"
#include "platform/Routine.h"
#include "platform/Template.h"

// The bomb placed at the chosen ball: it pulses for 2 seconds, then sets off the blast and the
// explosion effect and goes away.
class Boom : public ZintBehaviour {
 public:
  engine::TemplateRef effect;
  engine::TemplateRef _boomAttack;

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("effect", &Boom::effect);
    f.Field("_boomAttack", &Boom::_boomAttack);
  }

  engine::Routine PlayEffect();

 protected:
  void Awake() override;
  void Start() override;
};
