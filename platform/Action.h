#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/Object.h"

namespace engine {

// A multicast callback of (target, operation) entries. Subscribing appends, duplicates
// included; unsubscribing removes the last equal entry; a raise calls the entries as they
// were when it began; an entry whose target has been destroyed is skipped.
template <class... Args>
class Action {
 public:
  template <class C>
  requires std::is_base_of_v<Object, C>
  void Add(C* target, void (C::*method)(Args...)) { entries_.push_back(MakeEntry(target, method)); }
  template <class C>
  requires std::is_base_of_v<Object, C>
  void Remove(C* target, void (C::*method)(Args...)) { RemoveLast(MakeEntry(target, method)); }
  void Add(void (*fn)(Args...)) { entries_.push_back(MakeEntry(fn)); }
  void Remove(void (*fn)(Args...)) { RemoveLast(MakeEntry(fn)); }

  // An anonymous listener bound to an owner's life (it cannot be removed one by one).
  void AddListener(const Object* owner, std::function<void(Args...)> fn) {
    Entry e;
    if (owner) e.target = owner->handle();
    e.bound = owner != nullptr;
    e.fn = std::move(fn);
    entries_.push_back(std::move(e));
  }

  void Invoke(Args... args) const {
    if (entries_.empty()) return;
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) {
      if (e.bound && (!e.target || !e.target->object)) continue;
      e.fn(args...);
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

  size_t count() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    std::shared_ptr<Handle> target;
    bool bound = false;
    const void* id = nullptr;  // identifies a free function
    std::array<unsigned char, 2 * sizeof(void*)> method{};
    std::function<void(Args...)> fn;

    bool Same(const Entry& o) const {
      return bound == o.bound && target == o.target && id == o.id && method == o.method &&
             (bound || id);
    }
  };

  template <class C>
  static Entry MakeEntry(C* target, void (C::*method)(Args...)) {
    Entry e;
    e.target = static_cast<const Object*>(target)->handle();
    e.bound = true;
    static_assert(sizeof(method) <= sizeof(e.method));
    std::memcpy(e.method.data(), &method, sizeof(method));
    e.fn = [target, method](Args... a) { (target->*method)(a...); };
    return e;
  }
  static Entry MakeEntry(void (*fn)(Args...)) {
    Entry e;
    e.id = reinterpret_cast<const void*>(fn);
    e.fn = fn;
    return e;
  }
  void RemoveLast(const Entry& probe) {
    for (size_t i = entries_.size(); i-- > 0;) {
      if (entries_[i].Same(probe)) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  std::vector<Entry> entries_;
};

}  // namespace engine
