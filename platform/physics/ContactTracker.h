#pragma once
// Internal to the physics library: which colliders touch, step after step.
#include <cstdint>
#include <vector>

#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsBody.h"

namespace engine::physics_detail {

// A pair of colliders that began to touch in the last step. Side a has the smaller serial.
struct ContactEvent {
  Ref<Collider> a;
  Ref<Collider> b;
  Ref<Rigidbody> rigidbodyA;
  Ref<Rigidbody> rigidbodyB;
  Vector3 velocityA{0};
  Vector3 velocityB{0};
  bool trigger = false;
  std::vector<ContactPoint> pointsOnA;  // normals towards a
};

// Follows the touching pairs of colliders from step to step, by collider serial. A pair begins
// when the two shapes come within a hair of each other and lasts while Bullet keeps a contact
// between them, so resting contacts that jitter do not begin again and again. Contacts between
// two bodies that slept through the step cannot have changed and are not looked at.
class ContactTracker {
 public:
  // Scans the dispatcher's manifolds after a step and appends the pairs that began, in the
  // order of their serials.
  void Collect(btDispatcher& dispatcher, std::vector<ContactEvent>& began);
  // Forgets the pairs of bodies marked removed, before they are freed.
  void DropRemoved();
  void Clear();
  size_t touchingCount() const { return touching_.size(); }

 private:
  struct Key {
    uint64_t a;
    uint64_t b;
    auto operator<=>(const Key&) const = default;
  };
  struct Pair {
    Key key;
    Body* bodyA;
    Body* bodyB;
  };
  struct Touch {
    Key key;
    bool begins;
    btPersistentManifold* manifold;
    Body* bodyA;
    Body* bodyB;
    Part* partA;
    Part* partB;
    bool aIsBody0;
  };

  void MakeEvent(const Touch& t, std::vector<ContactEvent>& out) const;

  std::vector<Pair> touching_;  // sorted by key
  std::vector<Pair> next_;
  std::vector<Touch> found_;
};

// Calls OnCollisionEnter / OnTriggerEnter on the components of both objects, in event order.
// Callbacks may destroy or deactivate anything: every reference is checked before each call.
void DeliverContacts(const std::vector<ContactEvent>& events);

}  // namespace engine::physics_detail
