#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/ComponentType.h"

namespace engine {

class Component;
class GameObject;

// The components of one scene's objects, by their concrete class. A search for a type asks one
// component of each class whether it is one, and looks only at the components of the classes
// that are, instead of walking every object of the scene: the bot and the game look for popups
// every frame, and mostly find none.
class ComponentIndex {
 public:
  ComponentIndex() = default;
  ComponentIndex(const ComponentIndex&) = delete;
  ComponentIndex& operator=(const ComponentIndex&) = delete;

  void Add(Component& c);
  void Remove(Component& c);
  void AddObject(const GameObject& o);
  void RemoveObject(const GameObject& o);

  // Calls `f(Component&)` for each component of every class that passes `test`.
  template <class F>
  void ForEachWhere(const TypeTest& test, F&& f) const {
    if (test.slot >= TypeFacts::kSlots) {
      for (const Bucket& b : buckets_) {
        if (!b.members.empty() && test.is(b.members.front())) {
          for (Component* c : b.members) f(*c);
        }
      }
      return;
    }
    for (size_t i : Matching(test)) {
      for (Component* c : buckets_[i].members) f(*c);
    }
  }

 private:
  struct Bucket {
    const TypeFacts* facts;
    std::vector<Component*> members;  // non-owning: the scene's objects own them
  };
  // The classes that are one type, found once per type and class: a class's answer is read
  // from its facts, or asked of one of its components when none knows it yet (a class whose
  // components are all gone waits until one comes back).
  struct Matches {
    size_t scanned = 0;
    std::vector<size_t> yes;
    std::vector<size_t> unknown;
  };
  const std::vector<size_t>& Matching(const TypeTest& test) const;

  std::unordered_map<const TypeFacts*, size_t> bucketOf_;
  std::vector<Bucket> buckets_;
  mutable std::vector<Matches> matches_;  // by the number of the type asked for
};

}  // namespace engine
