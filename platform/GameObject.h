#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ComponentType.h"
#include "platform/Object.h"
#include "platform/Ref.h"

namespace engine {

class Component;
class Transform;
class Scene;

class GameObject final : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() const { return *transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  // Built but not yet awake: neither it nor its branch counts as active.
  bool loading() const { return loading_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool CompareTag(const std::string& t) const { return tag == t; }

  // Adds a component; on an active object its created and activated hooks run at once.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c), true);
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (T* t = ComponentAs<T>(c.get()); t && !IsDying(*c)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (T* t = ComponentAs<T>(c.get()); t && !IsDying(*c)) out.push_back(t);
    }
    return out;
  }
  // Calls `f(T&)` for each component that is a T, without building a list (by index: `f` may
  // add components).
  template <class T, class F>
  void ForEachComponent(F&& f) const {
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (T* t = ComponentAs<T>(c); t && !IsDying(*c)) f(*t);
    }
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Moves a root object into the scene that survives scene loads.
  static void DontDestroyOnLoad(GameObject& object);
  // Finds an active object by path from a root ("Canvas/Panel/Button").
  static GameObject* Find(const std::string& path);
  static GameObject* FindWithTag(const std::string& tag);

  // Engine-internal: adds a component without hooks when `runHooks` is false (while loading).
  Component& Attach(std::unique_ptr<Component> component, bool runHooks);
  void RemoveComponent(Component& component);

 private:
  friend class Scene;
  friend class SceneBuilder;
  friend class ObjectLifecycle;
  friend class Transform;
  static bool IsDying(const Component& c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_ = nullptr;  // owned in components_[0]
  Scene* scene_ = nullptr;          // non-owning back pointer to the owning scene
  bool activeSelf_ = true;
  bool destroying_ = false;
  bool loading_ = false;  // built but not yet awake; hooks wait
};

}  // namespace engine

namespace engine {
// Hierarchy access for the templates below, which cannot see Transform's definition.
const std::vector<Transform*>& ChildrenOf(const Transform& t);
const Transform* ParentOf(const Transform& t);
GameObject& OwnerOf(const Transform& t);

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive,
                                   bool firstOnly) const {
  if (!includeInactive && !activeInHierarchy()) return;
  for (const auto& c : components_) {
    if (T* t = ComponentAs<T>(c.get()); t && !IsDying(*c)) {
      out.push_back(t);
      if (firstOnly) return;
    }
  }
  for (Transform* child : ChildrenOf(*transform_)) {
    OwnerOf(*child).CollectInChildren(out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}
template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, false);
  return out;
}
template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = ParentOf(*t)) {
    if (T* c = OwnerOf(*t).template GetComponent<T>()) return c;
  }
  return nullptr;
}
}  // namespace engine
