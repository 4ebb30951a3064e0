#include "platform/ComponentIndex.h"

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {

void ComponentIndex::Add(Component& c) {
  if (c.indexSlot_ >= 0) return;
  const TypeFacts* facts = &c.Facts();
  auto [it, fresh] = bucketOf_.try_emplace(facts, buckets_.size());
  if (fresh) buckets_.push_back({facts, {}});
  std::vector<Component*>& members = buckets_[it->second].members;
  c.indexSlot_ = static_cast<int>(members.size());
  members.push_back(&c);
}

void ComponentIndex::Remove(Component& c) {
  if (c.indexSlot_ < 0) return;
  auto it = bucketOf_.find(&c.Facts());
  if (it == bucketOf_.end()) return;
  std::vector<Component*>& members = buckets_[it->second].members;
  const auto slot = static_cast<size_t>(c.indexSlot_);
  if (slot >= members.size() || members[slot] != &c) return;
  members[slot] = members.back();
  members[slot]->indexSlot_ = static_cast<int>(slot);
  members.pop_back();
  c.indexSlot_ = -1;
}

void ComponentIndex::AddObject(const GameObject& o) {
  for (const auto& c : o.components()) Add(*c);
}

void ComponentIndex::RemoveObject(const GameObject& o) {
  for (const auto& c : o.components()) Remove(*c);
}

}  // namespace engine
