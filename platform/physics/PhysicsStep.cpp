#include <algorithm>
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

// Farthest a solid part moved by code may travel in one substep. A wall that jumps into a ball by
// more than the ball's radius and half its own thickness lands with the ball's centre past its
// middle, and the contact then pushes the ball out of the far side: the game's smallest ball has
// a radius of 0.18 m, its thinnest walls are 0.22 m, and a shake jumps up to 0.4 m a step.
constexpr float kSweepStep = 0.05f;
// Substeps of a step at most, whatever moved: a part placed far away by code arrives in time.
constexpr int kMaxSubsteps = 16;

// When a body may sleep. Bullet lets a body sleep once it has stayed below its sleeping speeds
// (0.1 m/s, 0.2 rad/s: Rigidbody.cpp) for two seconds, and an island once all of its bodies may.
// In a heap that is rare: balls pressed together lose and find a contact point now and then,
// which throws one of them at about the speed of a step of gravity (0.2 m/s) for a step or a
// few and starts its count again, so a heap of 60 stays awake for up to 20 s. Here a body may
// also sleep once it has stayed below those speeds for 1.2 s with such twitches forgiven: a
// spell above them as short as a twitch does not start the count again (nor counts), while a
// longer one does, and so do a faster move, a drift or a turn larger than a slow creep makes
// in the time, or a speed that keeps growing. A ball that rolls, slides, falls or bounces does
// not sleep, nor one that begins to roll off the top of the heap. (The levels are tuned on
// heaps that go on settling for a while: a count much shorter than this leaves a ball lodged
// above the line now and then where the old heap's twitching shook it down.)
constexpr float kRestSeconds = 1.2f;
constexpr float kTwitchSeconds = 0.1f;
constexpr float kRestDrift = 0.04f;  // metres of its centre, since the count began
constexpr float kRestTurn = 0.2f;    // radians, since the count began
// Two rotations differ by more than kRestTurn where their quaternions' dot product is smaller
// in size than cos(kRestTurn / 2).
constexpr float kRestTurnCos = 0.99500417f;
constexpr float kHitSpeed = 0.5f;  // m/s: faster is a move, not a twitch
constexpr float kHitSpin = 3.0f;   // rad/s
// A ball starting to roll off a perch (or down a slope) gains speed step after step from almost
// nothing; it may still be within the drift when it could be frozen. Speed that grew at every
// step for this long, from above a crawl, starts the count again.
constexpr int kRisingSteps = 10;
constexpr float kCrawl = 0.01f;  // m/s

void ResetRest(Body& b) {
  const btTransform& pose = b.bt->getWorldTransform();
  b.restOrigin = pose.getOrigin();
  b.restRotation = pose.getRotation();
  b.restSeconds = 0;
  b.twitchSeconds = 0;
  b.risingSteps = 0;
  b.lastSpeed2 = b.bt->getLinearVelocity().length2();
}

// After an awake step of a dynamic body that was awake before it: a body that kept still long
// enough is ready to sleep with the rest of its island (Bullet puts an island to sleep in its
// next step when every body in it is ready).
void NoteRest(Body& b, float dt) {
  btRigidBody& bt = *b.bt;
  const btTransform& pose = bt.getWorldTransform();
  const btScalar speed2 = bt.getLinearVelocity().length2();
  const btScalar spin2 = bt.getAngularVelocity().length2();
  if (speed2 > kHitSpeed * kHitSpeed || spin2 > kHitSpin * kHitSpin ||
      pose.getOrigin().distance2(b.restOrigin) > kRestDrift * kRestDrift ||
      std::abs(pose.getRotation().dot(b.restRotation)) < kRestTurnCos) {
    ResetRest(b);
    return;
  }
  b.risingSteps = speed2 > b.lastSpeed2 ? b.risingSteps + 1 : 0;
  b.lastSpeed2 = speed2;
  if (b.risingSteps >= kRisingSteps && speed2 > kCrawl * kCrawl) {
    ResetRest(b);
    return;
  }
  const btScalar linear = bt.getLinearSleepingThreshold();
  const btScalar angular = bt.getAngularSleepingThreshold();
  if (speed2 > linear * linear || spin2 > angular * angular) {
    b.twitchSeconds += dt;
    if (b.twitchSeconds > kTwitchSeconds) ResetRest(b);
    return;
  }
  b.twitchSeconds = 0;
  b.restSeconds += dt;
  if (b.restSeconds < kRestSeconds) return;
  if (bt.getActivationState() != ACTIVE_TAG && bt.getActivationState() != WANTS_DEACTIVATION)
    return;
  bt.setDeactivationTime(std::max(bt.getDeactivationTime(), gDeactivationTime + dt));
  bt.setActivationState(WANTS_DEACTIVATION);
}

bool NonZero(const Vector3& v) {
  return v.x != 0 || v.y != 0 || v.z != 0;
}

// How far any point of the body's shape travels from one pose to the other.
float Travel(const btRigidBody& body, const btTransform& from, const btTransform& to) {
  btVector3 centre;
  btScalar radius = 0;
  body.getCollisionShape()->getBoundingSphere(centre, radius);
  const float reach = centre.length() + radius;
  const float turn = from.getRotation().angleShortestPath(to.getRotation());
  return (to.getOrigin() - from.getOrigin()).length() + turn * reach;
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
  b.stepForce = r.force_;
  b.stepTorque = r.torque_;
  r.force_ = r.impulse_ = r.torque_ = r.angularImpulse_ = r.spinChange_ = Vector3(0);
  r.pending_ = false;
  if (wake) bt.activate(true);
  // Pushed, or its velocity set by code: it rests again only once it has kept a place.
  ResetRest(b);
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

int PhysicsWorld::Impl::PreStep(float dt) {
  swept.clear();
  float farthest = 0;
  bool awake = false;
  for (auto& bp : bodies) {
    Body& b = *bp;
    Transform& t = *b.transform;
    Rigidbody* r = b.kind != BodyKind::Proxy ? b.rigidbody.Get() : nullptr;
    b.stepForce = b.stepTorque = Vector3(0);
    b.moved = false;
    if (!b.fresh && !b.compound && !b.watchesMesh && t.moves() == b.seenMoves &&
        !(r && r->pending_)) {
      // Nothing moved it or pushed it since the last step: most bodies of a resting heap.
      b.wasActive = b.bt->isActive();
      awake |= b.wasActive;
      b.preVelocity = b.kind == BodyKind::Dynamic && b.wasActive ? FromBt(b.bt->getLinearVelocity())
                                                                 : Vector3(0);
      continue;
    }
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
    b.seenMoves = t.moves();
    b.preVelocity = Vector3(0);
    b.moved = b.fresh;
    if (b.fresh || p != b.position || q != b.rotation) {
      const btTransform pose(ToBt(q), ToBt(p + q * b.offset));
      if (b.kind == BodyKind::Dynamic) {
        // Placed by code: a teleport that keeps the body's velocity.
        b.bt->setCenterOfMassTransform(pose);
        ResetRest(b);
      } else {
        // Moved by code, a tween or a shake: Bullet gives the body the velocity that takes it
        // from its old pose to this one over the step, so it pushes what it moves into. It
        // travels there in substeps, so a wall that jumps never lands beyond a ball it meets.
        if (!b.fresh && dt > 0) {
          // What rests on it wakes: moved away, it may leave a sleeping ball in the air before
          // Bullet sees them touch.
          WakeNeighbours(b);
          b.preVelocity = (p - b.position) / dt;
          b.sweepFrom = b.bt->getWorldTransform();
          b.sweepTo = pose;
          swept.push_back(&b);
          if (!b.trigger) farthest = std::max(farthest, Travel(*b.bt, b.sweepFrom, pose));
        }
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
      r->pending_ = false;
    }
    b.wasActive = b.bt->isActive();
    awake |= b.wasActive;
  }
  if (!awake) return 0;
  const int substeps = static_cast<int>(std::ceil(farthest / kSweepStep));
  return std::clamp(substeps, 1, kMaxSubsteps);
}

void PhysicsWorld::Impl::Substep(int index, int count) {
  const float done = static_cast<float>(index) / static_cast<float>(count);
  for (Body* b : swept) {
    btTransform pose;
    pose.setOrigin(b->sweepFrom.getOrigin().lerp(b->sweepTo.getOrigin(), done));
    pose.setRotation(b->sweepFrom.getRotation().slerp(b->sweepTo.getRotation(), done));
    b->bt->setWorldTransform(pose);
    b->bt->activate(true);
  }
  if (index == 1) return;
  // Bullet clears the forces after each of its steps; a force acts over the whole step.
  for (auto& bp : bodies) {
    Body& b = *bp;
    if (b.kind != BodyKind::Dynamic) continue;
    if (NonZero(b.stepForce)) b.bt->applyCentralForce(ToBt(b.stepForce));
    if (NonZero(b.stepTorque)) b.bt->applyTorque(ToBt(b.stepTorque));
  }
}

void PhysicsWorld::Impl::NoteSleepers() {
  for (auto& bp : bodies) bp->slept = !bp->wasActive && !bp->bt->isActive();
}

void PhysicsWorld::Impl::PostStep(float dt) {
  NoteSleepers();
  for (auto& bp : bodies) {
    Body& b = *bp;
    btRigidBody& bt = *b.bt;
    if (b.kind != BodyKind::Dynamic) {
      // A part that held still this step sleeps (its velocity is zero by now), so it neither
      // keeps the balls resting on it awake nor costs anything until it moves again.
      if (!b.moved && bt.isActive()) bt.setActivationState(ISLAND_SLEEPING);
      continue;
    }
    if (b.slept) {
      b.awakeAfter = false;
      continue;  // nothing moved
    }
    // Woken since the last step (by a touch in this one, or by code before it): it rests again
    // only once it has kept a place.
    if (b.wasActive && b.awakeAfter) {
      NoteRest(b, dt);
    } else {
      ResetRest(b);
    }
    b.awakeAfter = bt.isActive();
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
    b.seenMoves = t.moves();
  }
}

void PhysicsWorld::Step(float dt) {
  Impl& m = *impl_;
  const bool changed = m.Flush();
  m.dispatcher->lookedAt().clear();  // queries since the last step do not count
  int substeps = m.PreStep(dt);
  m.events.clear();
  if (substeps == 0 && !changed) {
    // Everything sleeps and nothing moved, changed or was pushed: of Bullet's step only its
    // broad phase would do anything (it tidies its tree and its pairs a little every step), and
    // the rest costs far more than the whole of this look at the bodies. The broad phase still
    // takes its step, so that the game goes on exactly as if Bullet had stepped.
    m.broadphase->calculateOverlappingPairs(m.dispatcher.get());
    m.contacts.Collect(*m.dispatcher, m.events);
    if (!m.events.empty()) m.Deliver();
    return;
  }
  substeps = std::max(substeps, 1);
  const float slice = dt / static_cast<float>(substeps);
  // Bullet closes a part of each overlap per step; in substeps it must close that part per whole
  // step, or balls pressed together are driven apart several times as hard.
  btContactSolverInfo& info = m.world->getSolverInfo();
  const btScalar erp = info.m_erp, erp2 = info.m_erp2;
  info.m_erp = erp / static_cast<btScalar>(substeps);
  info.m_erp2 = erp2 / static_cast<btScalar>(substeps);
  for (int i = 1; i <= substeps; ++i) {
    if (substeps > 1) m.Substep(i, substeps);
    m.world->stepSimulation(slice, 0, slice);
    // A ball that a swept wall bats away touches it within the step, not at its end.
    if (i < substeps) m.contacts.Collect(*m.dispatcher, m.events);
  }
  info.m_erp = erp;
  info.m_erp2 = erp2;
  m.PostStep(dt);
  m.contacts.Collect(*m.dispatcher, m.events);
  if (!m.events.empty()) m.Deliver();
}

void PhysicsWorld::Impl::Deliver() {
  // Callbacks may add, remove or change bodies: those changes wait for the next step, and the
  // events hold references that read as null once their objects are gone.
  std::vector<physics_detail::ContactEvent> delivering;
  delivering.swap(events);
  physics_detail::DeliverContacts(delivering);
  delivering.clear();
  if (events.empty()) events.swap(delivering);  // keep the capacity
}

}  // namespace engine
