/*
 * Holds the settings and pending inputs of a rigid body component and hands them to its Bullet
 * body when there is one. Property setters store the value and pass it on through ApplyProperties,
 * which BuildBody also calls after each rebuild, so values set before a body exists are not lost.
 * Forces, moves and sleep requests are only gathered here and flagged with pending_ for the
 * world's step. Velocities are read from Bullet while a body exists and from the component
 * otherwise.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

using physics_detail::BodyKind;
using physics_detail::FromBt;
using physics_detail::ToBt;

namespace {

constexpr float kMinMass = 1e-7f;
// Below these speeds (m/s, rad/s) for two seconds a body may sleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.2f;

// Drag slows a body by 1 / (1 + drag * dt) per step; Bullet damps by (1 - d)^dt. At the fixed
// step both agree when d = 1 - (1 + drag * dt)^(-1 / dt).
float BulletDamping(float drag) {
  // Written as a negation so that NaN gives 0 as well.
  if (!(drag > 0)) return 0;
  const float dt = Time::fixedDeltaTime();
  // With drag 1 and dt 0.02 this gives 1 - 1.02^-50, about 0.63; Bullet's (1 - 0.63)^0.02 is then
  // about 0.98, the same as 1 / 1.02.
  return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

// Gives 0 for a frozen axis and 1 for a free one: with only y frozen the result is (1, 0, 1).
btVector3 Factors(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y,
                  RigidbodyConstraints z) {
  return btVector3(HasConstraints(c, x) ? 0 : 1, HasConstraints(c, y) ? 0 : 1,
                   HasConstraints(c, z) ? 0 : 1);
}

btVector3 LinearFactors(RigidbodyConstraints c) {
  return Factors(c, RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                 RigidbodyConstraints::FreezePositionZ);
}

btVector3 AngularFactors(RigidbodyConstraints c) {
  return Factors(c, RigidbodyConstraints::FreezeRotationX, RigidbodyConstraints::FreezeRotationY,
                 RigidbodyConstraints::FreezeRotationZ);
}

Vector3 Masked(const Vector3& v, const btVector3& factors) {
  return v * FromBt(factors);
}

}  // namespace

void Rigidbody::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->Added(*this);
}

// Drops inputs not yet applied, so they do not act when the component is enabled again. The
// velocity is not lost: RemoveBody saves it from a dynamic body in the next Flush.
void Rigidbody::OnDisable() {
  force_ = impulse_ = torque_ = angularImpulse_ = spinChange_ = Vector3(0);
  hasMovePosition_ = hasMoveRotation_ = false;
  sleepRequest_ = SleepRequest::None;
  pending_ = false;
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->Removed();
}

// Without a built dynamic body this does nothing, and the stored values wait for BuildBody. The
// shape must already be set, because the inertia depends on it.
void Rigidbody::ApplyProperties() {
  if (!body_ || !body_->bt || body_->kind != BodyKind::Dynamic) return;
  btRigidBody& bt = *body_->bt;
  float mass = mass_;
  // The negated comparison also catches NaN, which a plain `<` would let through.
  if (!(mass >= kMinMass) || !std::isfinite(mass)) {
    Log::Warning("Rigidbody on '" + transform().Path() + "': mass " + std::to_string(mass_) +
                 " is not a positive number; using " + std::to_string(kMinMass));
    mass = kMinMass;
  }
  btVector3 inertia(0, 0, 0);
  bt.getCollisionShape()->calculateLocalInertia(mass, inertia);
  bt.setMassProps(mass, inertia);
  bt.updateInertiaTensor();
  bt.setDamping(BulletDamping(drag_), BulletDamping(angularDrag_));
  // No gyroscopic term: spin about a frozen axis must stay exactly zero.
  bt.setFlags(useGravity_ ? 0 : BT_DISABLE_WORLD_GRAVITY);
  const PhysicsWorld* world = PhysicsWorld::Current();
  // Zero clears gravity the body already has, while the flag above keeps Bullet from giving it the
  // world's gravity when it is added.
  bt.setGravity(useGravity_ && world ? ToBt(world->gravity()) : btVector3(0, 0, 0));
  bt.setLinearFactor(LinearFactors(constraints_));
  bt.setAngularFactor(AngularFactors(constraints_));
  // The factors filter forces and impulses but not motion already under way, so speed along a
  // newly frozen axis is removed here.
  bt.setLinearVelocity(bt.getLinearVelocity() * LinearFactors(constraints_));
  bt.setAngularVelocity(bt.getAngularVelocity() * AngularFactors(constraints_));
  bt.setSleepingThresholds(kSleepLinear, kSleepAngular);
}

void Rigidbody::SetMass(float mass) {
  mass_ = mass;
  ApplyProperties();
}

void Rigidbody::SetDrag(float drag) {
  drag_ = drag;
  ApplyProperties();
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = drag;
  ApplyProperties();
}

void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  ApplyProperties();
  // Bullet does not move a sleeping body, so without this it would hang in place after gravity is
  // switched on.
  if (body_ && body_->bt) body_->bt->activate(true);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  // The present body keeps its old kind until the next Flush, where OwnerValid sees the mismatch
  // and has it replaced.
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->Changed(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  constraints_ = constraints;
  // Masked here as well as in ApplyProperties, since there may be no body yet and BuildBody starts
  // a fresh one from these values.
  velocity_ = Masked(velocity_, LinearFactors(constraints_));
  angularVelocity_ = Masked(angularVelocity_, AngularFactors(constraints_));
  ApplyProperties();
}

void Rigidbody::SetMaxAngularVelocity(float limit) {
  maxAngularVelocity_ = limit;
}

Vector3 Rigidbody::velocity() const {
  return body_ && body_->bt ? FromBt(body_->bt->getLinearVelocity()) : velocity_;
}

Vector3 Rigidbody::angularVelocity() const {
  return body_ && body_->bt ? FromBt(body_->bt->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
  velocity_ = Masked(velocity, LinearFactors(constraints_));
  // For a kinematic body only the stored value changes; it takes effect when a dynamic body is
  // built.
  if (body_ && body_->bt && body_->kind == BodyKind::Dynamic) {
    body_->bt->setLinearVelocity(ToBt(velocity_));
    body_->bt->activate(true);
    pending_ = true;
  }
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
  angularVelocity_ = Masked(velocity, AngularFactors(constraints_));
  if (body_ && body_->bt && body_->kind == BodyKind::Dynamic) {
    body_->bt->setAngularVelocity(ToBt(angularVelocity_));
    body_->bt->activate(true);
    pending_ = true;
  }
}

Vector3 Rigidbody::position() const {
  return transform().position();
}
Quaternion Rigidbody::rotation() const {
  return transform().rotation();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (isKinematic_ || !isActiveAndEnabled()) return;
  // The same lower bound as in ApplyProperties, so that a tiny, negative or NaN mass does not
  // spoil the products below.
  const float mass = mass_ >= kMinMass ? mass_ : kMinMass;
  pending_ = true;
  switch (mode) {
    case ForceMode::Force:
      force_ += force;
      break;
    case ForceMode::Acceleration:
      // Scaled by mass because Bullet divides by it again: an acceleration of 3 on mass 2 is
      // stored as a force of 6. VelocityChange does the same with the impulse.
      force_ += force * mass;
      break;
    case ForceMode::Impulse:
      impulse_ += force;
      break;
    case ForceMode::VelocityChange:
      impulse_ += force * mass;
      break;
  }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (isKinematic_ || !isActiveAndEnabled()) return;
  pending_ = true;
  switch (mode) {
    case ForceMode::Force:
      torque_ += torque;
      break;
    case ForceMode::Acceleration:
      // Kept as a change of spin, which needs no inertia. The acceleration counts for one fixed
      // step: 10 rad/s² at 0.02 s adds 0.2 rad/s.
      spinChange_ += torque * Time::fixedDeltaTime();
      break;
    case ForceMode::Impulse:
      angularImpulse_ += torque;
      break;
    case ForceMode::VelocityChange:
      spinChange_ += torque;
      break;
  }
}

void Rigidbody::MovePosition(const Vector3& position) {
  // Just records the target and leaves the transform alone; a later call before the step replaces
  // it.
  movePosition_ = position;
  hasMovePosition_ = true;
  pending_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
  moveRotation_ = rotation;
  hasMoveRotation_ = true;
  pending_ = true;
}

void Rigidbody::Sleep() {
  // There is one request slot, so the later of Sleep and WakeUp wins.
  sleepRequest_ = SleepRequest::Sleep;
  pending_ = true;
}
void Rigidbody::WakeUp() {
  sleepRequest_ = SleepRequest::WakeUp;
  pending_ = true;
}

bool Rigidbody::IsSleeping() const {
  // A requested sleep counts at once, before a step has carried it out. A pending WakeUp has no
  // such effect, and a rigidbody without a body counts as awake.
  if (sleepRequest_ == SleepRequest::Sleep) return true;
  return body_ && body_->bt && !body_->bt->isActive();
}

}  // namespace engine
