#pragma once
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

// One point where two colliders touch, seen from the collider that receives the callback.
struct ContactPoint {
  Vector3 point{0};
  Vector3 normal{0};     // from the other collider towards this one
  float separation = 0;  // negative while they overlap
  Ref<Collider> thisCollider;
  Ref<Collider> otherCollider;
};

// What OnCollisionEnter receives: the other side of a contact that began in the last step.
// The references read as null when an earlier callback destroyed their objects.
struct Collision {
  Ref<Collider> collider;      // the other collider
  Ref<Rigidbody> rigidbody;    // its body; null for a fixed collider
  Ref<GameObject> gameObject;  // its object
  // The other side's velocity minus this side's, just before they met.
  Vector3 relativeVelocity{0};
  std::vector<ContactPoint> contacts;

  Transform* transform() const { return gameObject ? &gameObject->transform() : nullptr; }
  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int index) const {
    return contacts.at(static_cast<size_t>(index));
  }
};

}  // namespace engine
