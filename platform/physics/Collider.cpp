/*
 * Keeps the current physics world informed as a collider is enabled, disabled or altered. Changes
 * to a collider that is not active and enabled are just stored, with no notice to the world.
 */
#include "platform/physics/Collider.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

void Collider::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->Added(*this);
}

void Collider::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->Removed();
}

void Collider::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetMaterial(const PhysicMaterial& material) {
  material_ = material;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (!isActiveAndEnabled()) return;
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->Changed(*this);
}

// The walk starts at this object and skips disabled bodies, so a disabled one here yields to an
// enabled one on a parent.
Rigidbody* Collider::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    for (const auto& c : t->gameObject().components()) {
      if (auto* r = dynamic_cast<Rigidbody*>(c.get()); r && r->isActiveAndEnabled()) return r;
    }
  }
  return nullptr;
}

}  // namespace engine
