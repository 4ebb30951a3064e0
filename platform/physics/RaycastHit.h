/*
 * Carries what a ray query found; body and transform are looked up through the collider on each
 * call, so both are null while the collider reference is empty.
 */
#pragma once
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/physics/Collider.h"

namespace engine {

class Rigidbody;
class Transform;

// The nearest collider a ray met.
struct RaycastHit {
  Vector3 point{0};
  Vector3 normal{0};
  float distance = 0;
  Ref<Collider> collider;

  Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
  Transform* transform() const { return collider ? &collider->transform() : nullptr; }
};

}  // namespace engine
