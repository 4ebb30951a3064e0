#pragma once
// Internal to the physics library: the Bullet side of bodies and colliders.
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/Mesh.h"
#include "platform/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace engine {
class Transform;

namespace physics_detail {

inline btVector3 ToBt(const Vector3& v) {
  return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
  return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quaternion& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
  return Quaternion(q.w(), q.x(), q.y(), q.z());
}

// Dynamic and Kinematic bodies belong to a Rigidbody; a Proxy carries one collider that follows
// its transform: a fixed collider, or a trigger riding on a Rigidbody.
enum class BodyKind { Dynamic, Kinematic, Proxy };

// Triangles copied out of a Mesh, so the shape never reads memory the mesh's owner may change.
struct MeshShape {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> bvh;
};

// One collider's shape within a body.
struct Part {
  Ref<Collider> collider;
  uint64_t serial = 0;                      // the collider's serial when it joined
  std::unique_ptr<btCollisionShape> shape;  // world units; null when there is nothing to collide
  std::unique_ptr<MeshShape> mesh;
  std::shared_ptr<const Mesh> meshSource;
  uint64_t meshVersion = 0;
  Vector3 scale{1};          // world scale the shape was made for
  Vector3 center{0};         // scaled centre offset in the collider's frame
  Vector3 localPosition{0};  // collider pose in the owner's frame (compound bodies)
  Quaternion localRotation{1, 0, 0, 0};
};

struct Body {
  uint64_t serial = 0;  // creation order: fixes the order of everything done per body
  BodyKind kind = BodyKind::Proxy;
  bool trigger = false;            // Proxy: the collider is a trigger
  Ref<Rigidbody> rigidbody;        // owner, or for a Proxy the body it rides on (may be null)
  Ref<Collider> collider;          // Proxy: its collider
  Transform* transform = nullptr;  // the owner's; valid while the owner lives (checked in Flush)
  std::vector<Part> parts;
  std::vector<int> childPart;  // Bullet child shape index -> part index (one entry unless compound)
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> placeholder;  // for a body with nothing to collide
  std::unique_ptr<btRigidBody> bt;
  int group = 0;
  int mask = 0;
  // Offset from the transform's position to the Bullet body's origin, in the transform's frame.
  Vector3 offset{0};
  // The transform's pose as last synced with the Bullet body.
  Vector3 position{0};
  Quaternion rotation{1, 0, 0, 0};
  Vector3 scale{1};
  Vector3 preVelocity{0};  // at the start of the last step, for relative velocities
  // Kinematic or fixed, moved by code since the last step: the pose it travels from over the
  // step's substeps, and the pose it ends at.
  btTransform sweepFrom = btTransform::getIdentity();
  btTransform sweepTo = btTransform::getIdentity();
  // Dynamic: the force and torque gathered for this step, applied again in every substep.
  Vector3 stepForce{0};
  Vector3 stepTorque{0};
  // The transform's count of moves when the body last read or wrote it (see Transform::moves).
  uint32_t seenMoves = 0;
  // Dynamic: where the body was when its rest count began, and the count (see NoteRest in
  // PhysicsStep.cpp).
  btVector3 restOrigin{0, 0, 0};
  btQuaternion restRotation = btQuaternion::getIdentity();
  float restSeconds = 0;
  float twitchSeconds = 0;  // of the spell above the sleeping speeds going on
  int risingSteps = 0;      // steps in a row in which its speed grew
  float lastSpeed2 = 0;
  bool awakeAfter = false;  // dynamic: awake at the end of the last step Bullet took
  bool inWorld = false;
  bool fresh = true;       // not stepped yet: placed, never swept
  bool dirty = true;       // shape or flags must be (re)built
  bool wasActive = false;  // awake at the start of the step
  bool moved = false;      // kinematic or fixed: its transform moved before this step
  bool slept = false;      // asleep through the whole of the last step
  bool removed = false;
  bool watchesMesh = false;  // a part's shape is made from a mesh that may change
};

// The part hit at a Bullet child shape index (compound) or the part of the body's only shape.
inline Part* PartOf(Body& body, int childIndex) {
  if (body.childPart.empty()) return nullptr;
  size_t slot = 0;
  if (body.compound) {
    if (childIndex < 0 || childIndex >= static_cast<int>(body.childPart.size())) return nullptr;
    slot = static_cast<size_t>(childIndex);
  }
  return &body.parts[static_cast<size_t>(body.childPart[slot])];
}

inline Body* BodyOf(const btCollisionObject* o) {
  return o ? static_cast<Body*>(o->getUserPointer()) : nullptr;
}

}  // namespace physics_detail
}  // namespace engine
