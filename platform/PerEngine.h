#pragma once
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/Extensions.h"

namespace engine {

// State that lasts a whole run but belongs to one engine: kept in the engine's extension slot
// for T, made (default-constructed) on first use, gone with the engine. This is where the
// game's run-wide state lives instead of static variables, so one run never sees the last one's.
template <class T>
T& PerEngine(Engine& engine) {
  Extensions& slots = ExtensionsOf(engine);
  if (T* found = slots.Find<T>()) return *found;
  return slots.Set(std::make_unique<T>());
}
template <class T>
T& PerEngine() {
  Extensions& slots = CurrentExtensions();
  if (T* found = slots.Find<T>()) return *found;
  return slots.Set(std::make_unique<T>());
}

namespace per_engine_detail {
template <class M>
struct MemberOf;
template <class Owner, class Field>
struct MemberOf<Field Owner::*> {
  using owner = Owner;
  using field = Field;
};
}  // namespace per_engine_detail

// A static member's spelling for a field of the current engine's state: `Hub::OnX.Add(...)`,
// `Flags::isOff = true` and `if (Flags::isOff)` reach the running engine's copy. It holds
// nothing itself.
template <auto Member>
class PerEngineField {
 public:
  using Owner = typename per_engine_detail::MemberOf<decltype(Member)>::owner;
  using Field = typename per_engine_detail::MemberOf<decltype(Member)>::field;

  Field& get() const { return PerEngine<Owner>().*Member; }
  Field* operator->() const { return &get(); }
  operator Field&() const { return get(); }  // NOLINT: reads as the field it stands for
  // For a callable field (a std::function): whether it is set, and the call.
  explicit operator bool() const
      requires(!std::is_same_v<Field, bool> && std::is_constructible_v<bool, const Field&>) {
    return static_cast<bool>(get());
  }
  template <class... A>
  requires std::is_invocable_v<Field&, A&&...>
  decltype(auto) operator()(A&&... a) const { return get()(std::forward<A>(a)...); }
  template <class V>
  requires std::is_assignable_v<Field&, V&&>
  const PerEngineField& operator=(V&& value) const {
    get() = std::forward<V>(value);
    return *this;
  }
};

// The same for a multicast callback field, with the callback's own operations.
template <auto Member>
class PerEngineAction : public PerEngineField<Member> {
 public:
  using PerEngineField<Member>::get;
  template <class... A>
  void Add(A&&... a) const {
    get().Add(std::forward<A>(a)...);
  }
  template <class... A>
  void Remove(A&&... a) const {
    get().Remove(std::forward<A>(a)...);
  }
  template <class... A>
  void AddListener(A&&... a) const {
    get().AddListener(std::forward<A>(a)...);
  }
  template <class... A>
  void Invoke(A&&... a) const {
    get().Invoke(std::forward<A>(a)...);
  }
  size_t count() const { return get().count(); }
  bool empty() const { return get().empty(); }
  void Clear() const { get().Clear(); }
};

}  // namespace engine
