/*
 * Files a scene's components in one bucket per concrete class, so a type search tests classes
 * rather than objects. Each component remembers its position in its bucket, which makes removal
 * constant-time, and the verdicts of a search are kept per type slot and extended as new classes
 * appear.
 */
#include "platform/ComponentIndex.h"

#include <cstddef>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {

void ComponentIndex::Add(Component& c) {
  // A slot of 0 or more means the component is already filed, so adding it twice does nothing.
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
  // The last member fills the gap: removing a from [a, b, c] leaves [c, b] with c at slot 0. If
  // the removed component is itself last, it briefly gets its own slot back, so the reset to -1
  // has to come last.
  members[slot] = members.back();
  members[slot]->indexSlot_ = static_cast<int>(slot);
  members.pop_back();
  c.indexSlot_ = -1;
}

const std::vector<size_t>& ComponentIndex::Matching(const TypeTest& test) const {
  const auto slot = static_cast<size_t>(test.slot);
  if (matches_.size() <= slot) matches_.resize(slot + 1);
  Matches& m = matches_[slot];
  // Answers a class gives: yes, no, or none yet.
  auto answer = [&](size_t i) {
    const Bucket& b = buckets_[i];
    if (const TypeFacts::Answer a = b.facts->Get(test.slot); a != TypeFacts::Unknown)
      return static_cast<int>(a == TypeFacts::Yes);
    // -1 means undecided: with no member left to ask, the class waits in `unknown`.
    return b.members.empty() ? -1 : static_cast<int>(test.is(b.members.front()));
  };
  for (size_t k = 0; k < m.unknown.size();) {
    if (const int a = answer(m.unknown[k]); a >= 0) {
      if (a) m.yes.push_back(m.unknown[k]);
      // Erasing moves the next entry into position k, so k advances only when nothing was erased.
      m.unknown.erase(m.unknown.begin() + static_cast<std::ptrdiff_t>(k));
    } else {
      ++k;
    }
  }
  for (; m.scanned < buckets_.size(); ++m.scanned) {
    const int a = answer(m.scanned);
    if (a < 0) {
      m.unknown.push_back(m.scanned);
    } else if (a) {
      m.yes.push_back(m.scanned);
    }
  }
  // The order of the classes does not matter: a search puts what it finds in the walk's order.
  return m.yes;
}

void ComponentIndex::AddObject(const GameObject& o) {
  for (const auto& c : o.components()) Add(*c);
}

void ComponentIndex::RemoveObject(const GameObject& o) {
  for (const auto& c : o.components()) Remove(*c);
}

}  // namespace engine
