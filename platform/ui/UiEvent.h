#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Action.h"
#include "platform/Fields.h"
#include "platform/Ref.h"

namespace engine {

class GameObject;

// A call set in data: a method, declared in its type's field list, of a component on an
// object of the same file. `component` names the type when the object has several with
// that method.
struct PersistentCall {
  Ref<GameObject> target;
  std::string component;
  std::string method;

  template <class F>
  static void Fields(F& f) {
    f.Field("target", &PersistentCall::target);
    f.Field("component", &PersistentCall::component);
    f.Field("method", &PersistentCall::method);
  }
};

// A UI callback: the calls bound in data run first, then the listeners added by code, in the
// order they were added. Removing all listeners leaves the calls bound in data in place.
class UiEvent {
 public:
  template <class C>
  void AddListener(C* target, void (C::*method)()) {
    listeners_.Add(target, method);
  }
  template <class C>
  void RemoveListener(C* target, void (C::*method)()) {
    listeners_.Remove(target, method);
  }
  // A listener that lives as long as `owner` (or for ever when the owner is null).
  void AddListener(const Object* owner, std::function<void()> fn) {
    listeners_.AddListener(owner, std::move(fn));
  }
  void AddListener(std::function<void()> fn) { listeners_.AddListener(nullptr, std::move(fn)); }
  void RemoveAllListeners() { listeners_.Clear(); }
  size_t listenerCount() const { return listeners_.count(); }

  std::vector<PersistentCall>& persistentCalls() { return persistent_; }
  const std::vector<PersistentCall>& persistentCalls() const { return persistent_; }
  int GetPersistentEventCount() const { return static_cast<int>(persistent_.size()); }

  // `owner` names the caller in the error lines of calls that cannot be made.
  void Invoke(const std::string& owner) const;
  // The reason a bound call cannot be made, or empty.
  static std::string Check(const PersistentCall& call);

 private:
  friend struct Codec<UiEvent>;
  std::vector<PersistentCall> persistent_;
  Action<> listeners_;
};

// In data, a callback is a list of {"target": path, "method": name(, "component": type)}.
template <>
struct Codec<UiEvent> {
  static void Read(const Json& j, UiEvent& v, ReadContext& ctx);
};

}  // namespace engine
