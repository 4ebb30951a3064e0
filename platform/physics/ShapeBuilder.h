#pragma once
// Internal to the physics library: Bullet shapes made from colliders.
#include "platform/physics/PhysicsBody.h"

namespace engine::physics_detail {

// (Re)makes the part's shape for its collider at world scale `scale` (sets part.scale and
// part.center). `hull` asks for a convex shape: a mesh on a dynamic body collides as its hull.
// The shape stays null when there is nothing to collide (a mesh collider without a mesh).
void BuildPartShape(Part& part, const Vector3& scale, bool hull);

// Continuous collision for a dynamic body: a fast body sweeps a sphere that fits inside its
// shape from its old to its new place, so it never passes through a thin wall. A compound
// shape sweeps nothing (Bullet sweeps convex shapes only).
void SetupContinuousCollision(btRigidBody& body, const btCollisionShape* shape);

}  // namespace engine::physics_detail
