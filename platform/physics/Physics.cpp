/*
 * Forwards static calls to the world that PhysicsWorld::Current() returns, looked up afresh each
 * time. Without a world, getters answer with defaults, setters do nothing, and queries return
 * false or an empty list. Each query first turns its trigger option into a plain bool through
 * HitTriggers.
 */
#include "platform/physics/Physics.h"

#include "platform/Register.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace engine {

namespace {
const Vector3 kDefaultGravity{0, -9.81f, 0};

// Ignore and Collide decide for one query alone; UseGlobal leaves the switch and reads the world's
// setting.
bool HitTriggers(QueryTriggerInteraction q) {
  switch (q) {
    case QueryTriggerInteraction::Ignore:
      return false;
    case QueryTriggerInteraction::Collide:
      return true;
    case QueryTriggerInteraction::UseGlobal:
      break;
  }
  return Physics::queriesHitTriggers();
}
}  // namespace

Vector3 Physics::gravity() {
  const PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->gravity() : kDefaultGravity;
}

void Physics::SetGravity(const Vector3& gravity) {
  // Without a world the value is dropped, not kept for later: gravity() goes on returning
  // kDefaultGravity.
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(gravity);
}

bool Physics::queriesHitTriggers() {
  const PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->queriesHitTriggers() : true;
}

void Physics::SetQueriesHitTriggers(bool hit) {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetQueriesHitTriggers(hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* w = PhysicsWorld::Current();
  // With no world the && stops here, so hit keeps whatever the caller had in it.
  return w && w->Raycast(origin, direction, &hit, maxDistance, layerMask, HitTriggers(triggers));
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* w = PhysicsWorld::Current();
  // Null stands in for the hit record, since this overload reports only whether something was hit.
  return w && w->Raycast(origin, direction, nullptr, maxDistance, layerMask, HitTriggers(triggers));
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  PhysicsWorld* w = PhysicsWorld::Current();
  if (!w) return {};
  return w->OverlapSphere(position, radius, layerMask, HitTriggers(triggers));
}

PhysicsWorld& InstallPhysics(Engine& engine) {
  return PhysicsWorld::Install(engine);
}

void RegisterPhysicsTypes() {
  // The names are written out as strings, so renaming a class leaves its registered name
  // unchanged.
  RegisterType<Rigidbody>("Rigidbody");
  RegisterType<SphereCollider>("SphereCollider");
  RegisterType<BoxCollider>("BoxCollider");
  RegisterType<MeshCollider>("MeshCollider");
}

}  // namespace engine
