#include "platform/physics/ContactDispatcher.h"

#include "platform/physics/ContactTracker.h"

namespace engine::physics_detail {

ContactDispatcher::ContactDispatcher(btCollisionConfiguration& config, ContactTracker& tracker)
    : btCollisionDispatcher(&config), tracker_(tracker) {
  setNearCallback(&ContactDispatcher::NearCallback);
}

btPersistentManifold* ContactDispatcher::getNewManifold(const btCollisionObject* a,
                                                        const btCollisionObject* b) {
  btPersistentManifold* m = btCollisionDispatcher::getNewManifold(a, b);
  holds_.resize(static_cast<size_t>(m_manifoldsPtr.size()));
  holds_[static_cast<size_t>(m->m_index1a)] = Hold::None;
  return m;
}

void ContactDispatcher::releaseManifold(btPersistentManifold* manifold) {
  const auto index = static_cast<size_t>(manifold->m_index1a);
  // Only a manifold that holds a pair is looked into: the predictive contacts Bullet frees a
  // step after making them may name a body that is gone by then, and they never hold one.
  if (holds_[index] != Hold::None) tracker_.Released(*manifold);
  btCollisionDispatcher::releaseManifold(manifold);
  holds_[index] = holds_.back();
  holds_.pop_back();
}

// Bullet's default near callback, which also notes the manifolds it brought up to date.
void ContactDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                     const btDispatcherInfo& info) {
  auto& self = static_cast<ContactDispatcher&>(dispatcher);
  auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!self.needsCollision(a, b)) return;
  const btCollisionObjectWrapper wrapA(nullptr, a->getCollisionShape(), a, a->getWorldTransform(),
                                       -1, -1);
  const btCollisionObjectWrapper wrapB(nullptr, b->getCollisionShape(), b, b->getWorldTransform(),
                                       -1, -1);
  if (!pair.m_algorithm)
    pair.m_algorithm = self.findAlgorithm(&wrapA, &wrapB, nullptr, BT_CONTACT_POINT_ALGORITHMS);
  if (!pair.m_algorithm) return;
  btManifoldResult result(&wrapA, &wrapB);
  if (info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE) {
    pair.m_algorithm->processCollision(&wrapA, &wrapB, info, &result);
  } else {
    const btScalar toi = pair.m_algorithm->calculateTimeOfImpact(a, b, info, &result);
    if (info.m_timeOfImpact > toi) info.m_timeOfImpact = toi;
  }
  self.scratch_.resize(0);
  pair.m_algorithm->getAllContactManifolds(self.scratch_);
  for (int i = 0; i < self.scratch_.size(); ++i) {
    btPersistentManifold* m = self.scratch_[i];
    // Nothing to tell: a touch of two single parts that keeps a point goes on, and a manifold
    // without points that holds nothing begins nothing.
    const Hold hold = self.hold(*m);
    const bool points = m->getNumContacts() > 0;
    if ((hold == Hold::Single && points) || (hold == Hold::None && !points)) continue;
    self.lookedAt_.push_back(m);
  }
}

}  // namespace engine::physics_detail
