#pragma once
// Internal to the physics library.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

namespace engine::physics_detail {

// Contact of two spheres that lasts from step to step. Bullet's own sphere-sphere test starts
// every contact afresh each step, which loses the solver's warm start: a heap of balls then
// jitters for ever and never sleeps, and a ball rolling over another touches it anew again and
// again. This one keeps its contact point (and the impulse found for it) while it holds.
class SphereContactAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  SphereContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                         const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b);
  ~SphereContactAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  // Registered with the dispatcher for sphere pairs; it must outlive the dispatcher's use.
  struct CreateFunc : public btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override;
  };

 private:
  btPersistentManifold* manifold_;  // owned by the dispatcher; released in the destructor
};

}  // namespace engine::physics_detail
