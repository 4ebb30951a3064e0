/*
 * Implements an object that owns its components and passes changes in its active state to the
 * running ObjectLifecycle, which runs the hooks. Attaching and removing components also keeps the
 * scene's component index in step, and the static lookups go through the current engine.
 */
#include "platform/GameObject.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/ObjectLifecycle.h"
#include "platform/Scene.h"
#include "platform/Transform.h"

namespace engine {

const std::vector<Transform*>& ChildrenOf(const Transform& t) {
  return t.children();
}
const Transform* ParentOf(const Transform& t) {
  return t.parent();
}
GameObject& OwnerOf(const Transform& t) {
  return t.gameObject();
}

// The transform goes in first and stays at the front of the list, which RemoveComponent relies on
// to refuse its removal. It is marked created here because it does not pass through Attach.
GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->gameObject_ = this;
  t->created_ = true;
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

bool GameObject::IsDying(const Component& c) {
  return c.destroying_;
}

// Walks up to the root; one ancestor that is switched off or still loading makes the whole branch
// below it inactive.
bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o;) {
    if (!o->activeSelf_ || o->loading_) return false;
    const Transform* p = o->transform_->parent();
    o = p ? &p->gameObject() : nullptr;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Under an inactive parent both answers are false, so only the object's own flag changes and no
  // hooks run.
  const bool before = activeInHierarchy();
  activeSelf_ = active;
  const bool after = activeInHierarchy();
  if (before != after && !destroying_) {
    if (ObjectLifecycle* l = ObjectLifecycle::Running()) l->OnHierarchyActiveChanged(*this, after);
  }
}

Component& GameObject::Attach(std::unique_ptr<Component> component, bool runHooks) {
  Component& c = *component;
  c.gameObject_ = this;
  components_.push_back(std::move(component));
  if (scene_) scene_->index().Add(c);
  if (runHooks && !loading_ && activeInHierarchy()) {
    if (ObjectLifecycle* l = ObjectLifecycle::Running()) {
      // The created hook can run game code that destroys or disables the component or deactivates
      // the object, so all of this is checked again before enabling.
      Ref<Component> alive(&c);
      l->CreateComponent(c);
      if (alive && c.enabled() && activeInHierarchy()) l->EnableComponent(c);
    }
  }
  return c;
}

void GameObject::RemoveComponent(Component& component) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [&](const auto& c) { return c.get() == &component; });
  if (it == components_.end() || it == components_.begin()) return;  // the transform stays
  // Must come before the erase, which frees the component.
  if (scene_) scene_->index().Remove(component);
  components_.erase(it);
}

void GameObject::DontDestroyOnLoad(GameObject& object) {
  Engine& e = Engine::Current();
  // The root is moved, so the whole hierarchy around the object is kept, not just its own branch.
  Transform& root = object.transform().root();
  ObjectLifecycle::Running()->MoveToScene(root.gameObject(), e.persistentScene());
}

GameObject* GameObject::Find(const std::string& path) {
  return Engine::Current().FindByPath(path);
}

GameObject* GameObject::FindWithTag(const std::string& t) {
  GameObject* found = nullptr;
  Engine::Current().VisitObjects(
      [&](GameObject& o) {
        // Returning false ends the walk at the first match in hierarchy order; inactive branches
        // are skipped.
        if (o.tag == t) found = &o;
        return found == nullptr;
      },
      false);
  return found;
}

}  // namespace engine
