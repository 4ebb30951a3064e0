/*
 * Drives component hooks from creation to destruction. Awaken and activation changes call Awake
 * once and then OnEnable, after which a component that wants frame updates waits for RunStarts and
 * then joins the list RunUpdates walks. Destroy only queues, and RunDestruction does the freeing.
 * Hooks may create, switch off or destroy things, so the walks over objects and components hold
 * Refs and test state again after a hook.
 */
#include "platform/ObjectLifecycle.h"

#include <algorithm>
#include <memory>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Routines.h"
#include "platform/Scene.h"
#include "platform/Timers.h"
#include "platform/Transform.h"

namespace engine {

namespace {
// Lists a parent before its children; activation runs in this order and freeing in reverse.
void PreOrder(GameObject& o, std::vector<Ref<GameObject>>& out) {
  out.emplace_back(&o);
  for (Transform* child : o.transform().children()) PreOrder(child->gameObject(), out);
}

// A snapshot, so hooks can add or remove components without upsetting the caller's loop.
std::vector<Ref<Component>> ComponentsOf(const GameObject& o) {
  std::vector<Ref<Component>> out;
  out.reserve(o.components().size());
  for (const auto& c : o.components()) out.emplace_back(c.get());
  return out;
}
}  // namespace

GameObject& ObjectLifecycle::CreateObject(const std::string& name, Scene& scene,
                                          Transform* parent) {
  GameObject& o = scene.Adopt(std::make_unique<GameObject>(name));
  if (parent) {
    o.transform_->parent_ = parent;
    parent->children_.push_back(o.transform_);
  } else {
    scene.AddRoot(o.transform());
  }
  return o;
}

void ObjectLifecycle::CreateComponent(Component& c) {
  if (c.created_ || c.destroying_) return;
  // Set before the hook, so a nested call from Awake cannot run it twice.
  c.created_ = true;
  c.Awake();
}

void ObjectLifecycle::EnableComponent(Component& c) {
  if (c.active_ || c.destroying_) return;
  c.active_ = true;
  c.OnEnable();
  // OnEnable may have switched the component off again, in which case it must not be queued.
  if (!c.active_ || !c.WantsFrameUpdates()) return;
  if (!c.started_) {
    // The flag keeps a component switched off and on before its Start from being queued twice.
    if (!c.queuedStart_) {
      c.queuedStart_ = true;
      pendingStart_.emplace_back(&c);
    }
  } else if (c.updateIndex_ < 0) {
    c.updateIndex_ = static_cast<int>(updateList_.size());
    updateList_.push_back(&c);
  }
}

void ObjectLifecycle::DisableComponent(Component& c) {
  if (!c.active_) return;
  c.active_ = false;
  if (c.updateIndex_ >= 0) {
    // The slot is nulled, not erased, because RunUpdates may be walking the list by index and
    // other components store their positions in it.
    updateList_[static_cast<size_t>(c.updateIndex_)] = nullptr;
    c.updateIndex_ = -1;
    updateListDirty_ = true;
  }
  routines_.StopAll(c);
  c.OnDisable();
}

void ObjectLifecycle::Awaken(const std::vector<Ref<GameObject>>& roots) {
  // Every object of the batch counts as loaded before the first hook runs, so a hook that
  // searches the scene finds objects that come later in it.
  std::vector<Ref<GameObject>> order;
  for (const auto& r : roots) {
    if (r) PreOrder(*r, order);
  }
  for (auto& o : order) o->loading_ = false;
  for (auto& o : order) {
    if (!o || o->destroying_ || !o->activeInHierarchy()) continue;
    for (auto& c : ComponentsOf(*o)) {
      if (!c) continue;
      CreateComponent(*c);
      // Awake may have destroyed the component or its object, or switched either off, so all of it
      // is tested again.
      if (c && c->enabled_ && o && o->activeInHierarchy()) EnableComponent(*c);
    }
  }
}

void ObjectLifecycle::OnHierarchyActiveChanged(GameObject& root, bool active) {
  std::vector<Ref<GameObject>> order;
  PreOrder(root, order);
  for (auto& o : order) {
    // Objects still loading are skipped; Awaken runs their hooks later.
    if (!o || o->loading_) continue;
    if (active) {
      if (!o->activeInHierarchy()) continue;
      for (auto& c : ComponentsOf(*o)) {
        if (!c) continue;
        CreateComponent(*c);
        if (c && c->enabled_ && o->activeInHierarchy()) EnableComponent(*c);
      }
    } else {
      for (auto& c : ComponentsOf(*o)) {
        if (c) DisableComponent(*c);
      }
    }
  }
}

void ObjectLifecycle::RunStarts() {
  while (!pendingStart_.empty()) {
    std::vector<Ref<Component>> batch;
    // Swapping the queue out lets Start hooks queue more components; the outer loop runs those in
    // the same call.
    batch.swap(pendingStart_);
    for (auto& r : batch) {
      Component* c = r.Get();
      if (!c) continue;
      // Cleared before the active test, so a component switched off while waiting can be queued
      // again when it is next enabled.
      c->queuedStart_ = false;
      if (c->started_ || !c->active_) continue;
      c->started_ = true;
      c->Start();
      // If Start switched the component off and on, EnableComponent has already listed it, and the
      // index test prevents a second entry.
      if (r && c->active_ && c->updateIndex_ < 0) {
        c->updateIndex_ = static_cast<int>(updateList_.size());
        updateList_.push_back(c);
      }
    }
  }
}

// Closes the gaps while keeping the order: [A, null, C] becomes [A, C], and C's index drops from 2
// to 1.
void ObjectLifecycle::CompactUpdateList() {
  if (!updateListDirty_) return;
  std::vector<Component*>& list = updateList_;
  size_t w = 0;
  for (size_t r = 0; r < list.size(); ++r) {
    if (!list[r]) continue;
    list[r]->updateIndex_ = static_cast<int>(w);
    list[w++] = list[r];
  }
  list.resize(w);
  updateListDirty_ = false;
}

void ObjectLifecycle::RunUpdates(bool late) {
  // The count is taken up front, so components added by a hook wait for the next pass.
  const size_t n = updateList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updateList_[i];
    if (!c) continue;
    if (late) {
      c->LateUpdate();
    } else {
      c->Update();
    }
  }
  CompactUpdateList();
}

// ---- destruction -----------------------------------------------------------------------------

void ObjectLifecycle::Destroy(GameObject& object) {
  if (object.destroying_) return;
  // Repeated requests do no harm: by the later entry the Ref is null or destroying_ is set.
  destroyObjects_.emplace_back(&object);
}

void ObjectLifecycle::Destroy(GameObject& object, float delay) {
  if (delay <= 0) return Destroy(object);
  delayedDestroy_.emplace_back(clock_.time + delay, Ref<GameObject>(&object));
}

void ObjectLifecycle::Destroy(Component& component) {
  if (component.destroying_) return;
  if (dynamic_cast<Transform*>(&component)) {
    Log::Error("Can't destroy Transform component of '" + component.gameObject().name +
               "'. If you want to destroy the game object, please call 'Destroy' on the game "
               "object instead.");
    return;
  }
  destroyComponents_.emplace_back(&component);
}

void ObjectLifecycle::RunDestruction() {
  for (auto it = delayedDestroy_.begin(); it != delayedDestroy_.end();) {
    // The small tolerance keeps rounding in the summed time from delaying the destruction by a
    // frame.
    if (clock_.time + 1e-9 >= it->first) {
      if (it->second) Destroy(*it->second);
      it = delayedDestroy_.erase(it);
    } else {
      ++it;
    }
  }
  // Hooks run here can queue further destruction, so this repeats until both queues are empty.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<Ref<Component>> comps;
    comps.swap(destroyComponents_);
    for (auto& c : comps) {
      if (c) DestroyComponentNow(*c);
    }
    std::vector<Ref<GameObject>> objs;
    objs.swap(destroyObjects_);
    for (auto& o : objs) {
      if (o) DestroyObjectNow(*o);
    }
  }
}

void ObjectLifecycle::ComponentDying(Component& c) {
  timers_.CancelInvoke(c, nullptr);
  routines_.StopAll(c);
}

void ObjectLifecycle::DestroyComponentNow(Component& c) {
  if (c.destroying_) return;
  // Disabling comes first, so OnDisable runs before OnDestroy. OnDestroy is skipped for a
  // component whose Awake never ran.
  DisableComponent(c);
  c.destroying_ = true;
  ComponentDying(c);
  if (c.created_) c.OnDestroy();
  c.gameObject().RemoveComponent(c);
}

void ObjectLifecycle::DeactivateTree(GameObject& o) {
  if (o.activeInHierarchy()) OnHierarchyActiveChanged(o, false);
}

void ObjectLifecycle::DestroyObjectNow(GameObject& object) {
  if (object.destroying_) return;
  std::vector<Ref<GameObject>> order;
  PreOrder(object, order);
  DeactivateTree(object);
  // The whole branch is marked before any OnDestroy runs, so a hook that destroys one of these
  // objects again returns at once.
  for (auto& o : order) {
    if (o) o->destroying_ = true;
  }
  for (auto& o : order) {
    if (!o) continue;
    for (auto& c : ComponentsOf(*o)) {
      if (!c || c->destroying_) continue;
      DisableComponent(*c);  // a hook may have switched it back on
      c->destroying_ = true;
      ComponentDying(*c);
      if (c->created_) c->OnDestroy();
    }
  }
  if (!object.transform_) return;
  Scene* scene = object.scene_;
  if (Transform* parent = object.transform().parent()) {
    auto& siblings = parent->children_;
    // The parent's child list holds plain pointers, so the entry must go before the object is
    // freed.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &object.transform()),
                   siblings.end());
    object.transform_->parent_ = nullptr;
    object.transform_->Moved();
  } else if (scene) {
    scene->RemoveRoot(object.transform());
  }
  // Children first, so no object outlives its parent's memory while being freed.
  for (size_t i = order.size(); i-- > 0;) {
    // Walking the pre-order list backwards frees root, A, A1, B as B, A1, A, root.
    if (GameObject* o = order[i].Get(); o && o->scene_) {
      o->transform_->children_.clear();
      auto owned = o->scene_->Release(*o);
      owned.reset();
    }
  }
}

void ObjectLifecycle::TeardownScene(Scene& scene) {
  // Copied first, because destroying a root removes it from the scene's own list.
  std::vector<Ref<GameObject>> roots;
  for (Transform* t : scene.roots()) roots.emplace_back(&t->gameObject());
  for (auto& r : roots) {
    if (r) DestroyObjectNow(*r);
  }
  scene.SetLoaded(false);
}

// Hands ownership of the whole branch from scene to scene without running hooks or changing parent
// links. The root lists change only when the object has no parent.
void ObjectLifecycle::MoveToScene(GameObject& root, Scene& scene) {
  if (root.scene_ == &scene) return;
  std::vector<Ref<GameObject>> order;
  PreOrder(root, order);
  if (root.scene_ && !root.transform().parent()) root.scene_->RemoveRoot(root.transform());
  for (auto& o : order) {
    if (o && o->scene_ != &scene) {
      auto owned = o->scene_->Release(*o);
      scene.Adopt(std::move(owned));
    }
  }
  if (!root.transform().parent()) scene.AddRoot(root.transform());
}

}  // namespace engine
