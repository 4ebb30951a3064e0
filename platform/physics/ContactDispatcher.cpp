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
  holds_[static_cast<size_t>(m->m_index1a)] = false;
  return m;
}

void ContactDispatcher::releaseManifold(btPersistentManifold* manifold) {
  const auto index = static_cast<size_t>(manifold->m_index1a);
  // Only a manifold that holds a pair is looked into: the predictive contacts Bullet frees a
  // step after making them may name a body that is gone by then, and they never hold one.
  if (holds_[index]) tracker_.Released(*manifold);
  btCollisionDispatcher::releaseManifold(manifold);
  holds_[index] = holds_.back();
  holds_.pop_back();
}

void ContactDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                     const btDispatcherInfo& info) {
  defaultNearCallback(pair, dispatcher, info);
  auto& self = static_cast<ContactDispatcher&>(dispatcher);
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!pair.m_algorithm || !self.needsCollision(a, b)) return;
  self.scratch_.resize(0);
  pair.m_algorithm->getAllContactManifolds(self.scratch_);
  for (int i = 0; i < self.scratch_.size(); ++i) self.lookedAt_.push_back(self.scratch_[i]);
}

}  // namespace engine::physics_detail
