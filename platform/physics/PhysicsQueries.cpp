/*
 * Answers ray and sphere queries against the Bullet world. Both queries first apply pending
 * component changes through Flush, then hand Bullet a callback object that gathers results while
 * the test runs. The callbacks lead a Bullet object back to its Body and from there to the Part
 * that was met, and Accept decides whether that part counts. Flush does not read transforms moved
 * by code, so an otherwise unchanged body is met at the pose the last step gave it.
 */
#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/RaycastHit.h"

namespace engine {

using physics_detail::Body;
using physics_detail::BodyOf;
using physics_detail::FromBt;
using physics_detail::Part;
using physics_detail::PartOf;
using physics_detail::ToBt;

namespace {

// Rays are cut at this length: long enough for any scene, short enough to keep Bullet's float
// hit fractions precise.
constexpr float kMaxRayLength = 1e4f;

// The range test comes before the shift, because shifting by a negative count or by 32 and more is
// undefined. A collider on layer 3 needs bit 1 << 3 = 8: mask 12 lets it through, mask 4 does not.
bool Accept(const Part* part, int layerMask, bool hitTriggers) {
  if (!part) return false;
  const Collider* c = part->collider.Get();
  if (!c || !c->isActiveAndEnabled()) return false;
  if (c->isTrigger() && !hitTriggers) return false;
  const int layer = c->gameObject().layer;
  return layer >= 0 && layer < 32 && (layerMask & (1 << layer)) != 0;
}

struct RayCallback : btCollisionWorld::RayResultCallback {
  RayCallback(int mask, bool triggers) : layerMask(mask), hitTriggers(triggers) {}

  // A rejected hit returns the closest fraction unchanged, so the ray goes on to whatever lies
  // behind. An accepted one lowers it, and Bullet then reports nearer hits only, so the last part
  // accepted is the nearest.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    Body* body = BodyOf(r.m_collisionObject);
    if (!body) return m_closestHitFraction;
    // A compound body reports the child it hit as the shape's triangle index.
    const int child =
        body->compound && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    Part* p = PartOf(*body, child);
    if (!Accept(p, layerMask, hitTriggers)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    part = p;
    normal = normalInWorldSpace
                 ? r.m_hitNormalLocal
                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }

  int layerMask;
  bool hitTriggers;
  Part* part = nullptr;
  btVector3 normal{0, 0, 0};
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  OverlapCallback(const btCollisionObject* p, int mask, bool triggers)
      : probe(p), layerMask(mask), hitTriggers(triggers) {
    m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
    m_collisionFilterMask = btBroadphaseProxy::AllFilter;
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet also reports points between shapes that are near but still apart; those have a
    // positive distance.
    if (cp.getDistance() > 0) return 0;
    // The probe can arrive on either side; body and child index must both come from the other one.
    const bool probeFirst = w0->getCollisionObject() == probe;
    Body* body = BodyOf((probeFirst ? w1 : w0)->getCollisionObject());
    if (!body) return 0;
    Part* p = PartOf(*body, probeFirst ? index1 : index0);
    if (Accept(p, layerMask, hitTriggers)) found.push_back(p);
    return 0;
  }

  const btCollisionObject* probe;
  int layerMask;
  bool hitTriggers;
  std::vector<Part*> found;
};

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                           float maxDistance, int layerMask, bool hitTriggers) {
  Impl& m = *impl_;
  m.Flush();
  const float length = glm::length(direction);
  if (!(length > 0) || !std::isfinite(length) || !std::isfinite(origin.x) ||
      !std::isfinite(origin.y) || !std::isfinite(origin.z))
    return false;
  // An infinite maxDistance becomes the cut length; a NaN stays NaN and fails the negated test
  // below.
  const float reach = std::min(maxDistance, kMaxRayLength);
  if (!(reach > 0)) return false;
  const Vector3 dir = direction / length;
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + dir * reach);
  RayCallback cb(layerMask, hitTriggers);
  m.world->rayTest(from, to, cb);
  if (!cb.part) return false;
  if (hit) {
    // The fraction is relative to the cut ray: 0.25 of a reach of 20 is a distance of 5.
    hit->distance = cb.m_closestHitFraction * reach;
    hit->point = origin + dir * hit->distance;
    hit->normal = glm::normalize(FromBt(cb.normal));
    hit->collider = cb.part->collider;
  }
  return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& position, float radius,
                                                   int layerMask, bool hitTriggers) {
  Impl& m = *impl_;
  m.Flush();
  std::vector<Collider*> out;
  if (!(radius >= 0) || !std::isfinite(radius)) return out;
  // A radius of zero is allowed and tests a tiny sphere instead of a point.
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
  OverlapCallback cb(&probe, layerMask, hitTriggers);
  m.world->contactTest(&probe, cb);
  // A part is found once per contact point. Sorting by serial puts the repeats side by side for
  // std::unique and makes the result independent of Bullet's reporting order.
  std::sort(cb.found.begin(), cb.found.end(),
            [](const Part* a, const Part* b) { return a->serial < b->serial; });
  cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
  out.reserve(cb.found.size());
  for (Part* p : cb.found) out.push_back(p->collider.Get());
  return out;
}

}  // namespace engine
