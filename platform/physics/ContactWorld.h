#pragma once
// Internal to the physics library.
#include <btBulletDynamicsCommon.h>

namespace engine::physics_detail {

// Bullet's world, stepping exactly as Bullet does, except that it frees its predictive contacts
// (the contacts ahead of a fast body that continuous collision makes) straight through
// btCollisionDispatcher. They are nothing the contact tracker follows, and they are freed a step
// after they were made, when the part they were made against may be gone: the tracker, told of
// every other manifold Bullet frees, must not be told of these. Its dispatcher must be a
// btCollisionDispatcher (or made from one).
class ContactWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  ~ContactWorld() override;

 protected:
  void createPredictiveContacts(btScalar timeStep) override;

 private:
  void ReleasePredictiveContacts();
};

}  // namespace engine::physics_detail
