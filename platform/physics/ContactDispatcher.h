#pragma once
// Internal to the physics library.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine::physics_detail {

class ContactTracker;

// Bullet's dispatcher, noting for the contact tracker which manifolds the narrow phase looked
// at in a step (the pairs with an awake side: Bullet skips two sleeping bodies), whether each
// manifold holds a touching pair, and which manifolds it frees. So the tracker never walks the
// contacts of the sleeping heap, and never sees a contact of two single parts that goes on.
class ContactDispatcher : public btCollisionDispatcher {
 public:
  ContactDispatcher(btCollisionConfiguration& config, ContactTracker& tracker);

  btPersistentManifold* getNewManifold(const btCollisionObject* a,
                                       const btCollisionObject* b) override;
  void releaseManifold(btPersistentManifold* manifold) override;

  // The manifolds looked at since the list was last emptied.
  std::vector<btPersistentManifold*>& lookedAt() { return lookedAt_; }
  // Whether the tracker counts pairs of colliders as touching through a manifold: none, the one
  // pair of two single parts, or pairs of compound parts.
  enum class Hold : char { None, Single, Compound };
  Hold hold(const btPersistentManifold& m) const {
    return holds_[static_cast<size_t>(m.m_index1a)];
  }
  void SetHold(const btPersistentManifold& m, Hold hold) {
    holds_[static_cast<size_t>(m.m_index1a)] = hold;
  }

 private:
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);

  ContactTracker& tracker_;
  std::vector<btPersistentManifold*> lookedAt_;
  // By manifold index: Bullet keeps its manifolds in an array, each knowing its place, and
  // moves the last one into the place of one it frees; this follows the same moves.
  std::vector<Hold> holds_;
  btManifoldArray scratch_;
};

}  // namespace engine::physics_detail
