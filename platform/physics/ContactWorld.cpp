/*
 * Each step frees the previous step's predictive manifolds before making new ones; destruction
 * frees the last batch, so the dispatcher must outlive the world.
 */
#include "platform/physics/ContactWorld.h"

namespace engine::physics_detail {

ContactWorld::~ContactWorld() {
  ReleasePredictiveContacts();
}

void ContactWorld::ReleasePredictiveContacts() {
  auto& dispatcher = static_cast<btCollisionDispatcher&>(*m_dispatcher1);
  for (int i = 0; i < m_predictiveManifolds.size(); ++i)
    dispatcher.btCollisionDispatcher::releaseManifold(m_predictiveManifolds[i]);
  m_predictiveManifolds.clear();
}

void ContactWorld::createPredictiveContacts(btScalar timeStep) {
  ReleasePredictiveContacts();
  // Taking the address of element 0 needs at least one body in the array.
  if (m_nonStaticRigidBodies.size() > 0)
    createPredictiveContactsInternal(&m_nonStaticRigidBodies[0], m_nonStaticRigidBodies.size(),
                                     timeStep);
}

}  // namespace engine::physics_detail
