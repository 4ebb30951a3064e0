#include "platform/physics/ContactTracker.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace engine::physics_detail {

namespace {

// Closer than this (metres) counts as touching when a pair begins.
constexpr float kBeginDistance = 1e-3f;

// A trigger riding on a body never reports that body.
bool SameBody(const Body& a, const Body& b) {
  const Rigidbody* r = a.rigidbody.Get();
  return r && r == b.rigidbody.Get();
}

}  // namespace

void ContactTracker::Clear() {
  touching_.clear();
  compoundHeld_.clear();
  let_.clear();
  now_.clear();
  begun_.clear();
}

bool ContactTracker::SinglePair(const btPersistentManifold& m, Key& key) {
  Body* body0 = BodyOf(m.getBody0());
  Body* body1 = BodyOf(m.getBody1());
  if (!body0 || !body1 || body0->compound || body1->compound) return false;
  Part* part0 = PartOf(*body0, 0);
  Part* part1 = PartOf(*body1, 0);
  if (!part0 || !part1) return false;
  key = part0->serial < part1->serial ? Key{part0->serial, part1->serial}
                                      : Key{part1->serial, part0->serial};
  return true;
}

void ContactTracker::Released(const btPersistentManifold& manifold) {
  auto let = [&](const Key& key) {
    auto it = touching_.find(key);
    if (it == touching_.end() || it->second != &manifold) return;
    it->second = nullptr;
    let_.push_back(key);
  };
  Key key;
  if (SinglePair(manifold, key)) {
    let(key);
    return;
  }
  auto it = compoundHeld_.find(&manifold);
  if (it == compoundHeld_.end()) return;
  for (const Key& k : it->second) let(k);
  compoundHeld_.erase(it);
}

ContactDispatcher::Hold ContactTracker::Look(btPersistentManifold& m, bool held) {
  using Hold = ContactDispatcher::Hold;
  Body* body0 = BodyOf(m.getBody0());
  Body* body1 = BodyOf(m.getBody1());
  if (!body0 || !body1) return Hold::None;
  const int points = m.getNumContacts();
  const bool perPoint = body0->compound || body1->compound;
  now_.clear();
  for (int p = 0; p < points; ++p) {
    const btManifoldPoint& pt = m.getContactPoint(p);
    Part* part0 = PartOf(*body0, pt.m_index0);
    Part* part1 = PartOf(*body1, pt.m_index1);
    if (!part0 || !part1 || part0->serial == part1->serial) continue;
    float distance = pt.getDistance();
    if (!perPoint) {
      for (int q = p + 1; q < points; ++q)
        distance = std::min(distance, m.getContactPoint(q).getDistance());
    }
    const bool aIsBody0 = part0->serial < part1->serial;
    const Touch t{aIsBody0 ? Key{part0->serial, part1->serial} : Key{part1->serial, part0->serial},
                  distance <= kBeginDistance,
                  &m,
                  aIsBody0 ? body0 : body1,
                  aIsBody0 ? body1 : body0,
                  aIsBody0 ? part0 : part1,
                  aIsBody0 ? part1 : part0,
                  aIsBody0};
    auto same =
        std::find_if(now_.begin(), now_.end(), [&](const Touch& o) { return o.key == t.key; });
    if (same == now_.end()) {
      now_.push_back(t);
    } else if (t.begins && !same->begins) {
      *same = t;  // a beginning point stands for its pair
    }
    if (!perPoint) break;
  }

  // Pairs this manifold held that have no point left end.
  auto end = [&](const Key& key) {
    if (std::any_of(now_.begin(), now_.end(), [&](const Touch& t) { return t.key == key; })) return;
    auto it = touching_.find(key);
    if (it != touching_.end() && it->second == &m) touching_.erase(it);
  };
  std::vector<Key>* keys = nullptr;
  if (perPoint) {
    auto it = compoundHeld_.find(&m);
    if (it != compoundHeld_.end()) {
      keys = &it->second;
      for (const Key& key : *keys) end(key);
      keys->clear();
    }
  } else if (Key key; held && SinglePair(m, key)) {
    end(key);
  }
  // A pair lasts on any point and begins only on a close one.
  bool holds = false;
  for (const Touch& t : now_) {
    auto it = touching_.find(t.key);
    if (it != touching_.end()) {
      it->second = &m;
    } else if (t.begins) {
      touching_.emplace(t.key, &m);
      begun_.push_back(t);
    } else {
      continue;
    }
    holds = true;
    if (perPoint) {
      if (!keys) keys = &compoundHeld_[&m];
      keys->push_back(t.key);
    }
  }
  if (keys && keys->empty()) compoundHeld_.erase(&m);
  if (!holds) return Hold::None;
  return perPoint ? Hold::Compound : Hold::Single;
}

void ContactTracker::Collect(ContactDispatcher& dispatcher, std::vector<ContactEvent>& began) {
  begun_.clear();
  std::vector<btPersistentManifold*>& lookedAt = dispatcher.lookedAt();
  for (btPersistentManifold* m : lookedAt) {
    dispatcher.SetHold(*m, Look(*m, dispatcher.hold(*m) != ContactDispatcher::Hold::None));
  }
  lookedAt.clear();
  // Pairs whose manifolds were freed and that no manifold took up again.
  for (const Key& key : let_) {
    auto it = touching_.find(key);
    if (it != touching_.end() && !it->second) touching_.erase(it);
  }
  let_.clear();
  // Only the few pairs that began are put in order, so callbacks run the same way every time.
  std::sort(begun_.begin(), begun_.end(),
            [](const Touch& x, const Touch& y) { return x.key < y.key; });
  for (const Touch& t : begun_) MakeEvent(t, began);
}

void ContactTracker::MakeEvent(const Touch& t, std::vector<ContactEvent>& out) const {
  Collider* a = t.partA->collider.Get();
  Collider* b = t.partB->collider.Get();
  if (!a || !b || SameBody(*t.bodyA, *t.bodyB)) return;
  const bool trigger = a->isTrigger() || b->isTrigger();
  // Two bodies that nothing moves (fixed or kinematic) touch without a collision.
  if (!trigger && t.bodyA->kind != BodyKind::Dynamic && t.bodyB->kind != BodyKind::Dynamic) return;
  ContactEvent e;
  e.a = a;
  e.b = b;
  e.rigidbodyA = t.bodyA->rigidbody;
  e.rigidbodyB = t.bodyB->rigidbody;
  e.velocityA = t.bodyA->preVelocity;
  e.velocityB = t.bodyB->preVelocity;
  e.trigger = trigger;
  if (!trigger) {
    const int points = t.manifold->getNumContacts();
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& pt = t.manifold->getContactPoint(p);
      Part* p0 = PartOf(t.aIsBody0 ? *t.bodyA : *t.bodyB, pt.m_index0);
      Part* p1 = PartOf(t.aIsBody0 ? *t.bodyB : *t.bodyA, pt.m_index1);
      if ((t.aIsBody0 ? p0 : p1) != t.partA || (t.aIsBody0 ? p1 : p0) != t.partB) continue;
      ContactPoint cp;
      cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      // Bullet's normal points from body 1 towards body 0.
      cp.normal = FromBt(t.aIsBody0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB);
      cp.separation = pt.getDistance();
      cp.thisCollider = a;
      cp.otherCollider = b;
      e.pointsOnA.push_back(cp);
    }
  }
  out.push_back(std::move(e));
}

namespace {

// The objects that hear about a collider's contacts: its own, and its body's when that differs.
void Receivers(Collider& c, const Ref<Rigidbody>& body, Ref<GameObject> out[2]) {
  out[0] = &c.gameObject();
  out[1] = nullptr;
  if (Rigidbody* r = body.Get(); r && &r->gameObject() != &c.gameObject())
    out[1] = &r->gameObject();
}

// Every created component of the object hears it, enabled or not, so a callback can switch a
// behaviour on; an object that went inactive or was destroyed meanwhile hears nothing more.
template <class Call>
void SendTo(const Ref<GameObject>& object, const Call& call) {
  GameObject* o = object.Get();
  if (!o || !o->activeInHierarchy()) return;
  std::vector<Ref<Component>> components;
  components.reserve(o->components().size());
  for (const auto& c : o->components()) components.emplace_back(c.get());
  for (const Ref<Component>& c : components) {
    if (!object || !object->activeInHierarchy()) return;
    if (Component* comp = c.Get(); comp && comp->created() && !call(*comp)) return;
  }
}

Collision CollisionFor(const ContactEvent& e, bool forA) {
  Collision c;
  c.collider = forA ? e.b : e.a;
  c.rigidbody = forA ? e.rigidbodyB : e.rigidbodyA;
  if (Collider* other = c.collider.Get()) c.gameObject = &other->gameObject();
  c.relativeVelocity = forA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
  c.contacts = e.pointsOnA;
  if (!forA) {
    for (ContactPoint& p : c.contacts) {
      p.normal = -p.normal;
      std::swap(p.thisCollider, p.otherCollider);
    }
  }
  return c;
}

// Once either collider is gone or switched off, the rest of its events are dropped.
bool Live(const ContactEvent& e) {
  return e.a && e.b && e.a->isActiveAndEnabled() && e.b->isActiveAndEnabled();
}

void DeliverSide(const ContactEvent& e, bool toA) {
  const Ref<Collider>& self = toA ? e.a : e.b;
  const Ref<Collider>& other = toA ? e.b : e.a;
  if (!Live(e)) return;
  Ref<GameObject> receivers[2];
  Receivers(*self, toA ? e.rigidbodyA : e.rigidbodyB, receivers);
  if (e.trigger) {
    for (const auto& r : receivers) {
      SendTo(r, [&](Component& c) {
        if (!Live(e)) return false;
        c.OnTriggerEnter(*other);
        return true;
      });
    }
    return;
  }
  Collision collision = CollisionFor(e, toA);
  for (const auto& r : receivers) {
    SendTo(r, [&](Component& c) {
      if (!Live(e)) return false;
      c.OnCollisionEnter(collision);
      return true;
    });
  }
}

}  // namespace

void DeliverContacts(const std::vector<ContactEvent>& events) {
  for (const ContactEvent& e : events) {
    DeliverSide(e, true);
    DeliverSide(e, false);
  }
}

}  // namespace engine::physics_detail
