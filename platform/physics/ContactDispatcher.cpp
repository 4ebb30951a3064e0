#include "platform/physics/ContactDispatcher.h"

#include "platform/physics/ContactTracker.h"

namespace engine::physics_detail {

ContactDispatcher::ContactDispatcher(btCollisionConfiguration& config, ContactTracker& tracker)
    : btCollisionDispatcher(&config), tracker_(tracker) {
  setNearCallback(&ContactDispatcher::NearCallback);
}

void ContactDispatcher::releaseManifold(btPersistentManifold* manifold) {
  tracker_.Released(*manifold);
  btCollisionDispatcher::releaseManifold(manifold);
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
