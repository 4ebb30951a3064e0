/*
 * Keeps one engine's Bullet world matched to its enabled rigidbodies and colliders. Component
 * notifications touch no Bullet object: they queue references and set dirty flags, and the next
 * Flush checks the existing bodies, makes bodies for new rigidbodies, places homeless colliders,
 * rebuilds what is dirty and erases what was removed, in that order. A rigidbody gathers its solid
 * colliders as parts of one Bullet body, while a trigger or a collider without a rigidbody gets a
 * body of its own. Components and bodies are linked both ways through body_, so either end can be
 * checked against the other.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/PerEngine.h"
#include "platform/Transform.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/ShapeBuilder.h"
#include "platform/physics/SphereContactAlgorithm.h"

namespace engine {

using physics_detail::Body;
using physics_detail::BodyKind;
using physics_detail::FromBt;
using physics_detail::Part;
using physics_detail::ToBt;

namespace {

// The engine's world, kept in its extension slot; emptied when the engine shuts down.
struct InstalledWorld {
  // Null again after the shutdown hook, a state that the fixed step callback and Current() both
  // allow for.
  std::unique_ptr<PhysicsWorld> world;
};

// Broadphase groups. Fixed colliders never pair with each other; everything else pairs with
// all, so a trigger riding on a body still meets the fixed floor.
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kFixedGroup = btBroadphaseProxy::StaticFilter;
constexpr int kMovingGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kAll = btBroadphaseProxy::AllFilter;

// Radius of the stand-in shape of a body without colliders; it collides with nothing.
constexpr float kPlaceholderRadius = 0.01f;

bool Usable(const Component& c) {
  return c.isActiveAndEnabled();
}

// Serves friction and restitution alike. Surfaces of 0.4 and 0.9 multiply to sqrt(0.36) = 0.6; a
// negative value counts as 0, so the root never gives NaN.
float Friction(float value) {
  // Bullet multiplies the two surfaces' values; the square roots make that their geometric mean.
  return std::sqrt(std::max(0.0f, value));
}

}  // namespace

// ---- Impl ------------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(Engine& e) : engine(e) {
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<physics_detail::ContactDispatcher>(*config, contacts);
  // Replaces Bullet's own sphere against sphere algorithm. The dispatcher keeps just the pointer,
  // so sphereContacts has to outlive it.
  dispatcher->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                          &sphereContacts);
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                    solver.get(), config.get());
  world->setGravity(ToBt(gravity));
  // Bounds of sleeping bodies stay put; whatever moves is woken, which refreshes its bounds.
  world->setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
  for (auto& b : bodies) {
    // A removed body has already left the world and given up its links.
    if (b->removed) continue;
    TakeOut(*b, false);  // the world goes as a whole: nothing to wake
    // The TakeOut inside RemoveBody returns at once here, because the call above cleared inWorld;
    // what remains is saving velocities and clearing the components' links.
    RemoveBody(*b);
  }
  bodies.clear();
  // Torn down in the reverse of the order of construction, since the world holds plain pointers to
  // the solver, broadphase, dispatcher and configuration.
  world.reset();
  solver.reset();
  broadphase.reset();
  dispatcher.reset();
  config.reset();
}

// Each Body is allocated by itself, so the raw pointers held by components and by Bullet survive
// growth of the vector. Iterators into `bodies` do not, so this must not be called inside a range
// loop over it.
Body& PhysicsWorld::Impl::NewBody(BodyKind kind) {
  bodies.push_back(std::make_unique<Body>());
  Body& b = *bodies.back();
  b.serial = ++bodySerial;
  b.kind = kind;
  return b;
}

// The new body starts without parts. The colliders found below the rigidbody are only candidates:
// some may be triggers or belong to a nearer rigidbody, and Place sorts that out.
Body& PhysicsWorld::Impl::NewRigidbodyBody(Rigidbody& r, std::vector<Ref<Collider>>& adopt) {
  Body& b = NewBody(r.isKinematic() ? BodyKind::Kinematic : BodyKind::Dynamic);
  b.rigidbody = &r;
  b.transform = &r.transform();
  r.body_ = &b;
  for (Collider* c : r.gameObject().GetComponentsInChildren<Collider>()) adopt.emplace_back(c);
  return b;
}

void PhysicsWorld::Impl::WakeNeighbours(Body& b) {
  const btCollisionObject* self = b.bt.get();
  const int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher->getInternalManifoldPointer()[i];
    // Bullet keeps a manifold for a pair whose bounds overlap even when the shapes do not touch;
    // such a neighbour rests on nothing here and may sleep on.
    if (m->getNumContacts() == 0) continue;
    const btCollisionObject* other = m->getBody0() == self   ? m->getBody1()
                                     : m->getBody1() == self ? m->getBody0()
                                                             : nullptr;
    // Only a dynamic body wakes this way; fixed and kinematic parts stay as they are.
    if (other && worldObjects.contains(other)) const_cast<btCollisionObject*>(other)->activate();
  }
}

// Does nothing when the body is already out, so callers need not check. A body that is to stay
// must also be marked dirty, because BuildBody is what puts it back.
void PhysicsWorld::Impl::TakeOut(Body& b, bool wake) {
  if (!b.inWorld) return;
  // This has to come before the removal, which frees the manifolds that the search reads.
  if (wake) WakeNeighbours(b);
  world->removeRigidBody(b.bt.get());
  worldObjects.erase(b.bt.get());
  b.inWorld = false;
}

// Only marks the body as removed; Flush erases it at its end, so loops over `bodies` and pointers
// to the body stay valid until then.
void PhysicsWorld::Impl::RemoveBody(Body& b) {
  TakeOut(b);
  // A trigger's proxy also refers to a rigidbody without being its body, so the link is cleared
  // only when it points back here.
  if (Rigidbody* r = b.rigidbody.Get(); r && r->body_ == &b) {
    if (b.kind == BodyKind::Dynamic && b.bt) {
      // Saved so that the next dynamic body made for this rigidbody starts with the same motion,
      // for example after it was disabled and enabled again.
      r->velocity_ = FromBt(b.bt->getLinearVelocity());
      r->angularVelocity_ = FromBt(b.bt->getAngularVelocity());
    }
    r->body_ = nullptr;
  }
  if (Collider* c = b.collider.Get(); c && c->body_ == &b) c->body_ = nullptr;
  for (Part& p : b.parts) {
    if (Collider* c = p.collider.Get(); c && c->body_ == &b) c->body_ = nullptr;
  }
  b.removed = true;
}

// Tells whether a body still fits its components; on false, Flush removes it. Colliders that lose
// their place go to `homeless`, from where Place finds them another body in the same Flush.
bool PhysicsWorld::Impl::OwnerValid(Body& b, std::vector<Ref<Collider>>& homeless) {
  if (b.kind == BodyKind::Proxy) {
    Collider* c = b.collider.Get();
    // A solid collider may own a proxy only while no rigidbody is attached; once there is one, the
    // collider belongs among that body's parts. A trigger keeps its proxy either way, as long as
    // the attached rigidbody is the same.
    const bool valid = c && c->body_ == &b && Usable(*c) && c->isTrigger() == b.trigger &&
                       c->attachedRigidbody() == b.rigidbody.Get() &&
                       (c->isTrigger() || !b.rigidbody);
    if (!valid && c) homeless.emplace_back(c);
    return valid;
  }
  Rigidbody* r = b.rigidbody.Get();
  // The rigidbody is queued again instead of getting its new body here, because Flush is looping
  // over `bodies` at this point. Flush reads that queue after the loop, when RemoveBody has
  // already cleared r->body_.
  if (!r || r->body_ != &b || !Usable(*r) || r->isKinematic() != (b.kind == BodyKind::Kinematic)) {
    // A body switched between kinematic and dynamic is made again.
    if (r && r->body_ == &b && Usable(*r)) addedRigidbodies.emplace_back(r);
    for (Part& p : b.parts) {
      if (p.collider) homeless.push_back(p.collider);
    }
    return false;
  }
  // Parts whose collider went away, turned into a trigger or now has a nearer body.
  const size_t before = b.parts.size();
  auto keep = [&](Part& p) {
    Collider* c = p.collider.Get();
    return c && c->body_ == &b && Usable(*c) && !c->isTrigger() && c->attachedRigidbody() == r;
  };
  // Tested before anything is erased, so an unchanged body is not taken out and its neighbours are
  // not woken for nothing.
  if (!std::all_of(b.parts.begin(), b.parts.end(), keep)) {
    TakeOut(b);  // its shape is about to lose parts
    std::erase_if(b.parts, [&](Part& p) {
      if (keep(p)) return false;
      if (Collider* c = p.collider.Get()) {
        // With the link cleared, Detach has nothing left to do when Place handles this collider.
        if (c->body_ == &b) c->body_ = nullptr;
        homeless.emplace_back(c);
      }
      return true;
    });
  }
  // Being dirty is also what brings the body back into the world after the TakeOut above.
  if (b.parts.size() != before) b.dirty = true;
  return true;
}

void PhysicsWorld::Impl::Detach(Collider& c) {
  Body* old = c.body_;
  if (!old) return;
  c.body_ = nullptr;
  // A proxy exists for one collider, so it goes as a whole; a rigidbody's body just loses a part
  // and is rebuilt.
  if (old->kind == BodyKind::Proxy) {
    RemoveBody(*old);
    return;
  }
  TakeOut(*old);
  std::erase_if(old->parts, [&](const Part& p) { return p.collider.Get() == &c; });
  old->dirty = true;
}

// Finds the collider's body and moves it there. Calling it again for a collider that is already in
// place changes nothing, so duplicates in the queue do no harm.
void PhysicsWorld::Impl::Place(Collider& c, std::vector<Ref<Collider>>& homeless) {
  if (!Usable(c)) return;
  Rigidbody* r = c.attachedRigidbody();
  if (r && !c.isTrigger()) {
    Body* target = r->body_;
    // This adds the rigidbody's colliders to the list being worked through, which may include `c`
    // itself; its second turn ends at the check below.
    if (!target) target = &NewRigidbodyBody(*r, homeless);
    if (c.body_ == target) return;
    Detach(c);
    // Taken out while the old contacts still exist, so that what rests on the target wakes before
    // its shape changes.
    TakeOut(*target);
    Part part;
    part.collider = &c;
    part.serial = c.serial_;
    target->parts.push_back(std::move(part));
    target->dirty = true;
    c.body_ = target;
    return;
  }
  // Still the right proxy. If the collider's shape changed, Changed has marked the body dirty and
  // it is rebuilt without being replaced.
  if (Body* b = c.body_; b && b->kind == BodyKind::Proxy && b->collider.Get() == &c &&
                         b->rigidbody.Get() == r && b->trigger == c.isTrigger())
    return;
  Detach(c);
  Body& b = NewBody(BodyKind::Proxy);
  b.collider = &c;
  b.rigidbody = r;
  b.trigger = c.isTrigger();
  b.transform = &c.transform();
  Part part;
  part.collider = &c;
  part.serial = c.serial_;
  b.parts.push_back(std::move(part));
  c.body_ = &b;
}

bool PhysicsWorld::Impl::Flush() {
  if (!dirty) return false;
  // Cleared first, so a change reported while this runs stays pending for the next call.
  dirty = false;
  std::vector<Ref<Collider>> homeless;
  homeless.swap(addedColliders);
  for (auto& bp : bodies) {
    // Every body is checked, because Removed does not say which component went away.
    if (!bp->removed && !OwnerValid(*bp, homeless)) RemoveBody(*bp);
  }
  std::vector<Ref<Rigidbody>> newBodies;
  newBodies.swap(addedRigidbodies);
  for (const Ref<Rigidbody>& r : newBodies) {
    // The test of body_ skips a rigidbody that was queued twice.
    if (r && Usable(*r) && !r->body_) NewRigidbodyBody(*r, homeless);
  }
  // Each collider joins its nearest body or stands alone; placing may adopt more colliders.
  for (size_t i = 0; i < homeless.size(); ++i) {
    // Place may append to `homeless` and move its storage, hence the loop by index and the
    // collider passed by itself rather than as a list element.
    if (Collider* c = homeless[i].Get()) Place(*c, homeless);
  }
  for (auto& bp : bodies) {
    if (!bp->removed && bp->dirty) BuildBody(*bp);
  }
  // Done last, since the steps above may still reach a removed body through the list.
  std::erase_if(bodies, [](const auto& b) { return b->removed; });
  return true;
}

// Makes the shapes anew from the parts and returns the body to the world. The btRigidBody itself
// is kept over rebuilds, so a dynamic body goes on with its velocity.
void PhysicsWorld::Impl::BuildBody(Body& b) {
  b.dirty = false;
  TakeOut(b);
  b.watchesMesh = false;
  // The compound goes before the part shapes it points to are replaced. Until setCollisionShape
  // below, the Bullet body may refer to a freed shape, so it has to be out of the world by now.
  b.compound.reset();
  b.placeholder.reset();
  b.childPart.clear();
  Transform& t = *b.transform;
  const Vector3 ownerPosition = t.position();
  const Quaternion ownerRotation = t.rotation();
  const Quaternion toOwner = glm::inverse(ownerRotation);
  // A body that is not fresh keeps its stored pose, while the parts below are measured against the
  // transform in both cases.
  if (b.fresh) {
    b.position = ownerPosition;
    b.rotation = ownerRotation;
  }
  b.scale = t.lossyScale();
  const bool dynamic = b.kind == BodyKind::Dynamic;

  std::vector<int> shaped;
  for (size_t i = 0; i < b.parts.size(); ++i) {
    Part& part = b.parts[i];
    Transform& pt = part.collider->transform();
    // World units in the owner's axes, with the owner's scale not divided out. For an owner at
    // (1,0,0) turned 90 degrees about y, a collider at (1,0,-2) gets (2,0,0).
    part.localPosition = toOwner * (pt.position() - ownerPosition);
    part.localRotation = toOwner * pt.rotation();
    physics_detail::BuildPartShape(part, &pt == &t ? b.scale : pt.lossyScale(), dynamic);
    // A part can end up without a shape. It stays in `parts` but is left out of the Bullet shape.
    if (part.shape) shaped.push_back(static_cast<int>(i));
    if (part.meshSource) b.watchesMesh = true;
  }

  btCollisionShape* top = nullptr;
  b.offset = Vector3(0);
  // A single shape on the owner's own object needs no compound: the Bullet origin moves to the
  // shape's centre, and `offset` remembers by how much.
  if (shaped.size() == 1 && &b.parts[static_cast<size_t>(shaped[0])].collider->transform() == &t) {
    Part& part = b.parts[static_cast<size_t>(shaped[0])];
    top = part.shape.get();
    b.offset = part.center;
    b.childPart = shaped;
  } else if (!shaped.empty()) {
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(shaped.size()));
    for (int i : shaped) {
      Part& part = b.parts[static_cast<size_t>(i)];
      // `center` is given in the part's own axes, so it is turned by the part's rotation before
      // being added.
      const btTransform local(ToBt(part.localRotation),
                              ToBt(part.localPosition + part.localRotation * part.center));
      b.compound->addChildShape(local, part.shape.get());
    }
    // Maps a child's index in the compound to its part. If part 1 of 3 has no shape, this is {0,
    // 2}, and child 1 means part 2.
    b.childPart = shaped;
    top = b.compound.get();
  }
  if (!top) {
    b.placeholder = std::make_unique<btSphereShape>(kPlaceholderRadius);
    top = b.placeholder.get();
  }

  // The offset turns with the body: position (0,5,0), offset (1,0,0) and 90 degrees about z put
  // the Bullet origin at (0,6,0).
  const btTransform pose(ToBt(b.rotation), ToBt(b.position + b.rotation * b.offset));
  if (!b.bt) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, top);
    info.m_startWorldTransform = pose;
    b.bt = std::make_unique<btRigidBody>(info);
    b.bt->setUserPointer(&b);
  } else {
    b.bt->setCollisionShape(top);
    b.bt->setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the difference between these two transforms,
    // so an old value here would count as movement.
    b.bt->setInterpolationWorldTransform(pose);
  }
  btRigidBody& bt = *b.bt;

  // A Bullet body has a single friction and restitution, so the first collider with a shape
  // decides for the whole body.
  const PhysicMaterial material =
      shaped.empty() ? PhysicMaterial{}
                     : b.parts[static_cast<size_t>(shaped[0])].collider->material();
  bt.setFriction(Friction(material.dynamicFriction));
  bt.setRestitution(Friction(material.bounciness));

  // The flags are built up anew, so nothing from an earlier build of this body lingers.
  int flags = bt.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (dynamic) {
    bt.setCollisionFlags(flags);
    Rigidbody& r = *b.rigidbody;
    // Must follow the choice of shape, because the inertia is computed from it.
    r.ApplyProperties();
    physics_detail::SetupContinuousCollision(bt, b.compound || b.placeholder ? nullptr : top);
    // A fresh body takes the velocities kept in the component; a rebuilt one still has its own in
    // Bullet.
    if (b.fresh) {
      bt.setLinearVelocity(ToBt(r.velocity_));
      bt.setAngularVelocity(ToBt(r.angularVelocity_));
    }
  } else {
    bt.setMassProps(0, btVector3(0, 0, 0));  // sets the static flag, cleared below
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.kind == BodyKind::Proxy && b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    bt.setCollisionFlags(flags);
    bt.setLinearVelocity(btVector3(0, 0, 0));
    bt.setAngularVelocity(btVector3(0, 0, 0));
  }

  if (b.placeholder) {
    b.group = 0;
    b.mask = 0;
  } else if (dynamic) {
    b.group = kDynamicGroup;
    b.mask = kAll;
  } else if (b.kind == BodyKind::Proxy && !b.rigidbody) {
    // Bullet pairs two objects only if each one's group is in the other's mask. Leaving the fixed
    // bit out of this mask is what keeps fixed colliders from pairing with each other.
    b.group = kFixedGroup;
    b.mask = kAll ^ kFixedGroup;
  } else {
    b.group = kMovingGroup;
    b.mask = kAll;
  }
  world->addRigidBody(&bt, b.group, b.mask);
  worldObjects.insert(&bt);
  b.inWorld = true;
  // Awake for now, so a new or changed shape meets sleeping bodies it overlaps; an idle
  // kinematic part falls asleep again on its own.
  bt.activate(true);
  // Rest is measured anew from the Bullet pose, which includes `offset` and so can differ from the
  // transform's position.
  b.restOrigin = bt.getWorldTransform().getOrigin();
  b.restRotation = bt.getWorldTransform().getRotation();
  b.restSeconds = 0;
  b.twitchSeconds = 0;
  b.risingSteps = 0;
}

// Compares the present state with what BuildBody recorded. Each part must still have a live
// collider; OwnerValid drops the others during Flush.
bool PhysicsWorld::Impl::NeedsRebuild(Body& b, const Vector3& scale) const {
  if (scale != b.scale) return true;
  for (const Part& p : b.parts) {
    if (p.meshSource && p.meshSource->version != p.meshVersion) return true;
  }
  // Without a compound there is no shape on another transform whose relative pose matters, so
  // scale and mesh version settle it.
  if (!b.compound) return false;
  const Vector3 ownerPosition = b.transform->position();
  const Quaternion toOwner = glm::inverse(b.transform->rotation());
  for (const Part& p : b.parts) {
    const Transform& pt = p.collider->transform();
    if (&pt == b.transform) continue;
    // Uses the same formulas as BuildBody, since the values are compared exactly.
    if (pt.lossyScale() != p.scale ||
        toOwner * (pt.position() - ownerPosition) != p.localPosition ||
        toOwner * pt.rotation() != p.localRotation)
      return true;
  }
  return false;
}

// ---- PhysicsWorld ----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Current() {
  Engine* running = Engine::CurrentOrNull();
  const InstalledWorld* slot = running ? running->FindExtension<InstalledWorld>() : nullptr;
  return slot ? slot->world.get() : nullptr;
}

// Calling this again returns the existing world and registers no second step or shutdown hook.
PhysicsWorld& PhysicsWorld::Install(Engine& engine) {
  InstalledWorld& installed = PerEngine<InstalledWorld>(engine);
  if (installed.world) return *installed.world;
  installed.world = std::make_unique<PhysicsWorld>(engine);
  // Captures the slot and not the world, so a step that comes after the shutdown hook finds null
  // and does nothing.
  engine.SetFixedStep([&installed](float dt) {
    if (installed.world) installed.world->Step(dt);
  });
  engine.AddShutdownHook([&installed] { installed.world.reset(); });
  PhysicsWorld* world = installed.world.get();
  // Bodies and colliders that were enabled before the world existed.
  engine.ForEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components()) {
      if (!c->isActiveAndEnabled()) continue;
      // Their OnEnable found no current world to report to, so they are reported here.
      if (auto* r = dynamic_cast<Rigidbody*>(c.get())) world->Added(*r);
      if (auto* col = dynamic_cast<Collider*>(c.get())) world->Added(*col);
    }
  });
  return *world;
}

Engine& PhysicsWorld::engine() const {
  return impl_->engine;
}

Vector3 PhysicsWorld::gravity() const {
  return impl_->gravity;
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
  Impl& m = *impl_;
  m.gravity = gravity;
  m.world->setGravity(ToBt(gravity));
  // Bullet only updates awake bodies; sleeping ones must feel the change too.
  for (auto& b : m.bodies) {
    if (b->removed || b->kind != BodyKind::Dynamic) continue;
    // Bodies that do not use gravity are neither changed nor woken.
    if (Rigidbody* r = b->rigidbody.Get(); r && r->useGravity()) {
      b->bt->setGravity(ToBt(gravity));
      b->bt->activate(true);
    }
  }
}

bool PhysicsWorld::queriesHitTriggers() const {
  return impl_->queriesHitTriggers;
}
void PhysicsWorld::SetQueriesHitTriggers(bool hit) {
  impl_->queriesHitTriggers = hit;
}

size_t PhysicsWorld::bodyCount() {
  // Pending changes are applied first, so new bodies are counted and removed ones are gone from
  // the list.
  impl_->Flush();
  return impl_->bodies.size();
}

size_t PhysicsWorld::touchingPairCount() const {
  return impl_->contacts.touchingCount();
}

void PhysicsWorld::Added(Rigidbody& body) {
  impl_->addedRigidbodies.emplace_back(&body);
  impl_->dirty = true;
}

void PhysicsWorld::Added(Collider& collider) {
  // Assigned on every call, so a collider that is enabled again gets a higher number than before.
  collider.serial_ = ++impl_->colliderSerial;
  impl_->addedColliders.emplace_back(&collider);
  impl_->dirty = true;
}

void PhysicsWorld::Changed(Rigidbody& body) {
  if (body.body_) body.body_->dirty = true;
  impl_->dirty = true;
}

void PhysicsWorld::Changed(Collider& collider) {
  if (collider.body_) collider.body_->dirty = true;
  // Queued as well, because a collider without a body has nothing to mark dirty and would
  // otherwise be passed over.
  impl_->addedColliders.emplace_back(&collider);
  impl_->dirty = true;
}

void PhysicsWorld::Removed() {
  impl_->dirty = true;
}

}  // namespace engine
