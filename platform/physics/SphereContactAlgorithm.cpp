/*
 * Computes the contact between two spheres and keeps it in a single manifold, taken from the
 * dispatcher on construction and given back on destruction. Because the manifold outlives a single
 * step, a new point can be matched with the earlier one and inherit its solver impulse. CreateFunc
 * is how Bullet's dispatcher makes these objects.
 */
#include "platform/physics/SphereContactAlgorithm.h"

#include <new>

namespace engine::physics_detail {

SphereContactAlgorithm::SphereContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                               const btCollisionObjectWrapper* a,
                                               const btCollisionObjectWrapper* b)
    : btActivatingCollisionAlgorithm(ci, a, b),
      manifold_(m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject())) {}

SphereContactAlgorithm::~SphereContactAlgorithm() {
  if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

void SphereContactAlgorithm::processCollision(const btCollisionObjectWrapper* a,
                                              const btCollisionObjectWrapper* b,
                                              const btDispatcherInfo&, btManifoldResult* result) {
  // The result writes into this manifold, so it has to be set before a point is added or
  // refreshed.
  result->setPersistentManifold(manifold_);
  // These casts hold only for sphere shapes, so the algorithm must be registered for sphere pairs
  // alone.
  const auto* sa = static_cast<const btSphereShape*>(a->getCollisionShape());
  const auto* sb = static_cast<const btSphereShape*>(b->getCollisionShape());
  const btVector3 diff = a->getWorldTransform().getOrigin() - b->getWorldTransform().getOrigin();
  const btScalar length = diff.length();
  const btScalar ra = sa->getRadius();
  const btScalar rb = sb->getRadius();
  if (length <= ra + rb + result->m_closestPointDistanceThreshold) {
    // The normal points from b to a. Coinciding centres give no direction, and dividing by their
    // distance would yield NaN, so the x axis stands in.
    const btVector3 normalOnB = length > SIMD_EPSILON ? diff / length : btVector3(1, 0, 0);
    const btVector3 pointOnB = b->getWorldTransform().getOrigin() + normalOnB * rb;
    // Negative distance means overlap: radii of 0.5 with centres 0.9 apart give -0.1.
    result->addContactPoint(normalOnB, pointOnB, length - (ra + rb));
  }
  // Drops points the spheres have rolled or moved away from.
  result->refreshContactPoints();
}

void SphereContactAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  if (manifold_) manifolds.push_back(manifold_);
}

btCollisionAlgorithm* SphereContactAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
    const btCollisionObjectWrapper* b) {
  // Bullet's dispatcher owns the memory: it destroys the algorithm and frees it from its pool.
  void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereContactAlgorithm));
  return new (memory) SphereContactAlgorithm(ci, a, b);
}

}  // namespace engine::physics_detail
