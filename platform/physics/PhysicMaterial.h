#pragma once
#include "platform/Fields.h"

namespace engine {

// Surface of a collider. Two touching surfaces combine to the geometric mean of their values
// (equal surfaces keep theirs); the defaults are those of an unassigned material.
struct PhysicMaterial {
  float dynamicFriction = 0.6f;
  float bounciness = 0;

  template <class F>
  static void Fields(F& f) {
    f.Field("dynamicFriction", &PhysicMaterial::dynamicFriction);
    f.Field("bounciness", &PhysicMaterial::bounciness);
  }
};

}  // namespace engine
