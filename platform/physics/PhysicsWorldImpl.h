#pragma once
// Internal to the physics library: the state behind PhysicsWorld.
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/physics/ContactDispatcher.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereContactAlgorithm.h"

namespace engine {

struct PhysicsWorld::Impl {
  explicit Impl(Engine& e);
  ~Impl();

  // Applies pending additions, removals and rebuilds; false when there were none.
  bool Flush();
  // Returns how many substeps the step takes: one, unless a solid part moved by code travels so
  // far that it could jump over a ball; none when every body sleeps and nothing moved them.
  int PreStep(float dt);
  // Puts the swept parts at `index` / `count` of their way; from the second substep on, applies
  // the step's forces again.
  void Substep(int index, int count);
  // Marks the bodies that slept through the step so far.
  void NoteSleepers();
  void PostStep(float dt);
  // Calls the contact callbacks of `events`.
  void Deliver();

  physics_detail::Body& NewBody(physics_detail::BodyKind kind);
  physics_detail::Body& NewRigidbodyBody(Rigidbody& r, std::vector<Ref<Collider>>& adopt);
  bool OwnerValid(physics_detail::Body& b, std::vector<Ref<Collider>>& homeless);
  void Place(Collider& c, std::vector<Ref<Collider>>& homeless);
  void Detach(Collider& c);
  void RemoveBody(physics_detail::Body& b);
  // Takes the body out of Bullet's world (it stays in `bodies`), waking what touched it.
  void TakeOut(physics_detail::Body& b, bool wake = true);
  // Wakes the bodies that touch `b`, which is about to leave the world or change its shape: a
  // heap asleep on a ball that goes must fall.
  void WakeNeighbours(physics_detail::Body& b);
  void BuildBody(physics_detail::Body& b);
  bool NeedsRebuild(physics_detail::Body& b, const Vector3& scale) const;
  void ApplyRigidbody(physics_detail::Body& b, Rigidbody& r);

  Engine& engine;
  // Declared first, so they outlive the dispatcher that makes sphere contacts with the one and
  // tells the other of the manifolds it frees.
  physics_detail::SphereContactAlgorithm::CreateFunc sphereContacts;
  physics_detail::ContactTracker contacts;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<physics_detail::ContactDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;

  std::vector<std::unique_ptr<physics_detail::Body>> bodies;  // creation order
  // The Bullet bodies in the world now. A predictive contact Bullet made in the last step stays
  // in the dispatcher until the next one and may still name a body that has gone since, so a
  // manifold's other body is woken only when it is here.
  std::unordered_set<const btCollisionObject*> worldObjects;
  std::vector<physics_detail::Body*> swept;  // moved by code before this step, in body order
  std::vector<Ref<Rigidbody>> addedRigidbodies;
  std::vector<Ref<Collider>> addedColliders;
  bool dirty = false;
  uint64_t bodySerial = 0;
  uint64_t colliderSerial = 0;

  Vector3 gravity{0, -9.81f, 0};
  bool queriesHitTriggers = true;
  std::vector<physics_detail::ContactEvent> events;
};

}  // namespace engine
