#pragma once
// Internal to the physics library.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine::physics_detail {

class ContactTracker;

// Bullet's dispatcher, noting for the contact tracker which manifolds the narrow phase looked
// at in a step (the pairs with an awake side: Bullet skips two sleeping bodies) and which
// manifolds it frees, so the tracker never walks the contacts of the sleeping heap.
class ContactDispatcher : public btCollisionDispatcher {
 public:
  ContactDispatcher(btCollisionConfiguration& config, ContactTracker& tracker);

  void releaseManifold(btPersistentManifold* manifold) override;

  // The manifolds looked at since the last call, handed over (and forgotten here).
  std::vector<btPersistentManifold*>& lookedAt() { return lookedAt_; }

 private:
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);

  ContactTracker& tracker_;
  std::vector<btPersistentManifold*> lookedAt_;
  btManifoldArray scratch_;
};

}  // namespace engine::physics_detail
