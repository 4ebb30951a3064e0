#pragma once
// Internal to the physics library: which colliders touch, step after step.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/physics/Collision.h"
#include "platform/physics/ContactDispatcher.h"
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
// between them, so resting contacts that jitter do not begin again and again. Only the manifolds
// Bullet looked at in the step are read: contacts between two sleeping bodies cannot have
// changed, and they keep their state without being visited. A pair whose manifolds Bullet frees
// ends, unless a new manifold takes it up in the next look (a body rebuilt in place).
class ContactTracker {
 public:
  // Reads the manifolds Bullet looked at in a step (and empties the dispatcher's list), and
  // appends the pairs that began, in the order of their serials.
  void Collect(ContactDispatcher& dispatcher, std::vector<ContactEvent>& began);
  // Called as Bullet frees a manifold that holds a pair.
  void Released(const btPersistentManifold& manifold);
  void Clear();
  size_t touchingCount() const { return touching_.size(); }

 private:
  struct Key {
    uint64_t a;
    uint64_t b;
    auto operator<=>(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b);
    }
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

  // Brings the pairs one manifold holds up to date with its points; returns what it holds now.
  ContactDispatcher::Hold Look(btPersistentManifold& m, bool held);
  // The pair of the only parts of a manifold's bodies; false when either side is a compound of
  // several parts (its points tell the parts apart) or has nothing to collide.
  static bool SinglePair(const btPersistentManifold& m, Key& key);
  void MakeEvent(const Touch& t, std::vector<ContactEvent>& out) const;

  // Touching pairs, with the manifold that holds each (null once it was freed).
  std::unordered_map<Key, const btPersistentManifold*, KeyHash> touching_;
  // The pairs each manifold between compound bodies holds; a manifold between two single parts
  // holds at most the pair of those parts, found from its bodies.
  std::unordered_map<const btPersistentManifold*, std::vector<Key>> compoundHeld_;
  std::vector<Key> let_;      // held by a manifold that was freed
  std::vector<Touch> now_;    // the pairs of the manifold being looked at
  std::vector<Touch> begun_;  // the pairs that began in this look
};

// Calls OnCollisionEnter / OnTriggerEnter on the components of both objects, in event order.
// Callbacks may destroy or deactivate anything: every reference is checked before each call.
void DeliverContacts(const std::vector<ContactEvent>& events);

}  // namespace engine::physics_detail
