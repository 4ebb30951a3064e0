#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/Math.h"

namespace engine {

class Engine;
class Collider;
class Rigidbody;
struct RaycastHit;

// The Bullet world of one engine. It keeps a flat list of bodies in the order they were made
// and steps them in the engine's fixed steps:
//  1. colliders and bodies enabled, disabled or changed since the last step are (re)built;
//  2. transforms moved by code, tweens or animations are read: dynamic bodies are placed there
//     (keeping their velocity), kinematic bodies and fixed colliders travel there, pushing what
//     they meet (in substeps when they travel far, so they never jump over a ball); gathered
//     forces are applied;
//  3. Bullet steps; dynamic bodies write their pose back to their transforms;
//  4. contacts and trigger overlaps that began are delivered to both objects' components.
// Bodies that keep still sleep (a heap's odd twitch forgiven; see PhysicsStep.cpp) and wake when
// touched, pushed, placed, or when what they touch moves or goes. While every body sleeps and
// nothing changed, a step costs a look at each body, not Bullet's step.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(Engine& engine);
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  ~PhysicsWorld();

  // The installed world, or null.
  static PhysicsWorld* Current();
  // Makes the engine's world (or returns it), steps it in the fixed steps and drops it when the
  // engine shuts down.
  static PhysicsWorld& Install(Engine& engine);

  Engine& engine() const;
  void Step(float dt);

  Vector3 gravity() const;
  void SetGravity(const Vector3& gravity);
  bool queriesHitTriggers() const;
  void SetQueriesHitTriggers(bool hit);

  // Nearest hit along the ray; `hit` may be null.
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
               int layerMask, bool hitTriggers);
  std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, int layerMask,
                                       bool hitTriggers);

  // Bodies in the simulation once pending changes are applied (for tests and state dumps).
  size_t bodyCount();
  // Pairs of colliders touching after the last step.
  size_t touchingPairCount() const;

  // Called by the components when they are enabled, disabled or changed.
  void Added(Rigidbody& body);
  void Added(Collider& collider);
  void Changed(Rigidbody& body);
  void Changed(Collider& collider);
  void Removed();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
