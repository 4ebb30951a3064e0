#pragma once
#include <functional>
#include <string>
#include <type_traits>

#include "platform/ComponentType.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

// Base of every component. The engine calls the virtual hooks in the order its frame loop fixes.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& tag) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  // Whether the created hook has run.
  bool created() const { return created_; }
  bool started() const { return started_; }
  // Destroyed, its memory not yet freed: lookups by type pass it by.
  bool destroying() const { return destroying_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  // Whether this component is a `T` (its class or one of its bases), without dynamic_cast
  // after the first time a component of this class is asked.
  template <class T>
  bool Is() const {
    if constexpr (std::is_base_of_v<T, Component>) {
      return true;
    } else {
      const int slot = TypeFacts::SlotOf<T>();
      if (slot >= TypeFacts::kSlots) return dynamic_cast<const T*>(this) != nullptr;
      TypeFacts& facts = Facts();
      if (const TypeFacts::Answer a = facts.Get(slot); a != TypeFacts::Unknown)
        return a == TypeFacts::Yes;
      const bool is = dynamic_cast<const T*>(this) != nullptr;
      facts.Set(slot, is);
      return is;
    }
  }

  // Named timers; the name is a method declared in the type's field list.
  void Invoke(const std::string& method, float delay);
  void InvokeRepeating(const std::string& method, float delay, float interval);
  void CancelInvoke(const std::string& method);
  void CancelInvoke();
  bool IsInvoking(const std::string& method) const;
  bool IsInvoking() const;
  // Runs a declared method by name; false (and an error line) when there is none.
  bool SendMessage(const std::string& method);

  // Runs the routine at once up to its first wait; it ends with this component's activity.
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

  // Hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  virtual void OnCollisionEnter(Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  // The object was given another parent; its old and new parent hear that their children
  // changed (so do parents whose children were reordered).
  virtual void OnTransformParentChanged() {}
  virtual void OnTransformChildrenChanged() {}

  // Components without start or frame hooks (transforms, colliders) stay off the frame lists.
  virtual bool WantsFrameUpdates() const { return true; }

  // The registered type name, as data files spell it.
  std::string TypeName() const;

 private:
  friend class ComponentIndex;
  friend class GameObject;
  friend class ObjectLifecycle;
  friend class Routines;
  friend class SceneBuilder;

  TypeFacts& Facts() const { return facts_ ? *facts_ : FindFacts(); }
  TypeFacts& FindFacts() const;

  GameObject* gameObject_ = nullptr;    // owner; outlives the component
  mutable TypeFacts* facts_ = nullptr;  // of this component's class, found on first use
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool active_ = false;  // activated hook ran and deactivated hook did not yet
  bool queuedStart_ = false;
  bool destroying_ = false;
  int updateIndex_ = -1;
  int indexSlot_ = -1;  // place among its class's components in its scene's index
  int routineCount_ = 0;
};

// Behaviours are components with scripts; the engine draws no distinction.
using Behaviour = Component;
using MonoBehaviour = Component;

}  // namespace engine

#include "platform/GameObject.h"

namespace engine {
template <class T>
T* ComponentAs(Component* c) {
  if (!c || !c->Is<T>()) return nullptr;
  if constexpr (std::is_base_of_v<Component, T>) {
    return static_cast<T*>(c);
  } else {
    return dynamic_cast<T*>(c);  // an interface beside Component: a cross-cast
  }
}
// Whether the component is a `T`, as a plain function for searches that are not templates.
template <class T>
bool IsA(Component* c) {
  return ComponentAs<T>(c) != nullptr;
}
template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
}  // namespace engine
