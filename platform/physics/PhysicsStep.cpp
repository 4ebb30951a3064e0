#include <cmath>

#include "platform/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace engine {

using physics_detail::Body;
using physics_detail::BodyKind;
using physics_detail::FromBt;
using physics_detail::ToBt;

namespace {
bool NonZero(const Vector3& v) {
  return v.x != 0 || v.y != 0 || v.z != 0;
}
}  // namespace

void PhysicsWorld::Impl::ApplyRigidbody(Body& b, Rigidbody& r) {
  btRigidBody& bt = *b.bt;
  bool wake = false;
  if (NonZero(r.force_)) {
    bt.applyCentralForce(ToBt(r.force_));
    wake = true;
  }
  if (NonZero(r.impulse_)) {
    bt.applyCentralImpulse(ToBt(r.impulse_));
    wake = true;
  }
  if (NonZero(r.torque_)) {
    bt.applyTorque(ToBt(r.torque_));
    wake = true;
  }
  if (NonZero(r.angularImpulse_)) {
    bt.applyTorqueImpulse(ToBt(r.angularImpulse_));
    wake = true;
  }
  if (NonZero(r.spinChange_)) {
    bt.setAngularVelocity(bt.getAngularVelocity() + ToBt(r.spinChange_) * bt.getAngularFactor());
    wake = true;
  }
  r.force_ = r.impulse_ = r.torque_ = r.angularImpulse_ = r.spinChange_ = Vector3(0);
  if (wake) bt.activate(true);
  switch (r.sleepRequest_) {
    case Rigidbody::SleepRequest::Sleep:
      bt.setLinearVelocity(btVector3(0, 0, 0));
      bt.setAngularVelocity(btVector3(0, 0, 0));
      bt.setActivationState(ISLAND_SLEEPING);
      break;
    case Rigidbody::SleepRequest::WakeUp:
      bt.activate(true);
      break;
    case Rigidbody::SleepRequest::None:
      break;
  }
  r.sleepRequest_ = Rigidbody::SleepRequest::None;
}

void PhysicsWorld::Impl::PreStep(float dt) {
  for (auto& bp : bodies) {
    Body& b = *bp;
    Transform& t = *b.transform;
    Rigidbody* r = b.kind != BodyKind::Proxy ? b.rigidbody.Get() : nullptr;
    if (r && r->hasMovePosition_) {
      t.SetPosition(r->movePosition_);
      r->hasMovePosition_ = false;
    }
    if (r && r->hasMoveRotation_) {
      t.SetRotation(r->moveRotation_);
      r->hasMoveRotation_ = false;
    }
    if (NeedsRebuild(b, t.lossyScale())) BuildBody(b);

    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    b.preVelocity = Vector3(0);
    b.moved = b.fresh;
    if (b.fresh || p != b.position || q != b.rotation) {
      const btTransform pose(ToBt(q), ToBt(p + q * b.offset));
      if (b.kind == BodyKind::Dynamic) {
        // Placed by code: a teleport that keeps the body's velocity.
        b.bt->setCenterOfMassTransform(pose);
      } else {
        // Moved by code, a tween or a shake: Bullet gives the body the velocity that takes it
        // from its old pose to this one over the step, so it pushes what it moves into.
        if (!b.fresh && dt > 0) b.preVelocity = (p - b.position) / dt;
        b.bt->setWorldTransform(pose);
        if (b.fresh) b.bt->setInterpolationWorldTransform(pose);
      }
      b.bt->activate(true);
      b.moved = true;
      b.position = p;
      b.rotation = q;
      b.fresh = false;
    }
    if (b.kind == BodyKind::Dynamic && r) {
      ApplyRigidbody(b, *r);
      b.preVelocity = FromBt(b.bt->getLinearVelocity());
    } else if (r) {
      r->force_ = r->impulse_ = r->torque_ = r->angularImpulse_ = r->spinChange_ = Vector3(0);
      r->sleepRequest_ = Rigidbody::SleepRequest::None;
    }
    b.wasActive = b.bt->isActive();
  }
}

void PhysicsWorld::Impl::PostStep() {
  for (auto& bp : bodies) {
    Body& b = *bp;
    btRigidBody& bt = *b.bt;
    b.slept = !b.wasActive && !bt.isActive();
    if (b.kind != BodyKind::Dynamic) {
      // A part that held still this step sleeps (its velocity is zero by now), so it neither
      // keeps the balls resting on it awake nor costs anything until it moves again.
      if (!b.moved && bt.isActive()) bt.setActivationState(ISLAND_SLEEPING);
      continue;
    }
    if (b.slept) continue;  // nothing moved
    const Rigidbody& r = *b.rigidbody;
    const btVector3 spin = bt.getAngularVelocity();
    const float limit = r.maxAngularVelocity_;
    if (limit >= 0 && spin.length2() > limit * limit) {
      bt.setAngularVelocity(spin * (limit / spin.length()));
    }
    const btTransform& pose = bt.getWorldTransform();
    const Quaternion q = FromBt(pose.getRotation());
    const Vector3 p = FromBt(pose.getOrigin()) - q * b.offset;
    Transform& t = *b.transform;
    t.SetPosition(p);
    t.SetRotation(q);
    if (t.parent()) {
      // Kept as the transform reports it, so the next step sees no move by code.
      b.position = t.position();
      b.rotation = t.rotation();
    } else {
      b.position = p;
      b.rotation = q;
    }
  }
}

void PhysicsWorld::Step(float dt) {
  Impl& m = *impl_;
  m.Flush();
  m.PreStep(dt);
  m.world->stepSimulation(dt, 0, dt);
  m.PostStep();
  m.events.clear();
  m.contacts.Collect(*m.dispatcher, m.events);
  if (m.events.empty()) return;
  // Callbacks may add, remove or change bodies: those changes wait for the next step, and the
  // events hold references that read as null once their objects are gone.
  std::vector<physics_detail::ContactEvent> events;
  events.swap(m.events);
  physics_detail::DeliverContacts(events);
  events.clear();
  if (m.events.empty()) m.events.swap(events);  // keep the capacity
}

}  // namespace engine
