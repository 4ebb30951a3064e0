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
    for (const Bucket& b : buckets_) {
      if (!b.members.empty() && Passes(b, test)) {
        for (Component* c : b.members) f(*c);
      }
    }
  }

 private:
  struct Bucket {
    const TypeFacts* facts;
    std::vector<Component*> members;  // non-owning: the scene's objects own them
  };
  static bool Passes(const Bucket& b, const TypeTest& test) {
    if (test.slot < TypeFacts::kSlots) {
      if (const TypeFacts::Answer a = b.facts->Get(test.slot); a != TypeFacts::Unknown)
        return a == TypeFacts::Yes;
    }
    return test.is(b.members.front());
  }

  std::unordered_map<const TypeFacts*, size_t> bucketOf_;
  std::vector<Bucket> buckets_;
};

}  // namespace engine
