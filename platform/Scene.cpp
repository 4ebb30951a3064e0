/*
 * Keeps a scene's objects in one flat owning list, whatever their depth, beside an ordered list of
 * root transforms that owns nothing. Adopt and Release move ownership and keep the component index
 * in step. Neither touches the roots, which change only through AddRoot and RemoveRoot.
 */
#include "platform/Scene.h"

#include <algorithm>

#include "platform/Transform.h"

namespace engine {

Scene::~Scene() {
  // Free children before parents; the engine has already run the hooks.
  for (auto& o : objects_) o->transform().children_.clear();
  objects_.clear();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (Transform* t : roots_) out.push_back(&t->gameObject());
  return out;
}

GameObject& Scene::Adopt(std::unique_ptr<GameObject> object) {
  GameObject& o = *object;
  o.scene_ = this;
  index_.AddObject(o);
  objects_.push_back(std::move(object));
  return o;
}

std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
  auto it = std::find_if(objects_.begin(), objects_.end(),
                         [&](const auto& o) { return o.get() == &object; });
  if (it == objects_.end()) return nullptr;
  index_.RemoveObject(object);
  // The last object fills the gap, so nothing shifts but the order of objects_ changes. If the
  // released object is itself last, pop_back drops its emptied slot.
  std::unique_ptr<GameObject> owned = std::move(*it);
  *it = std::move(objects_.back());
  objects_.pop_back();
  owned->scene_ = nullptr;
  return owned;
}

void Scene::AddRoot(Transform& t, int index) {
  if (std::find(roots_.begin(), roots_.end(), &t) != roots_.end()) return;
  if (index < 0 || index >= static_cast<int>(roots_.size())) {
    roots_.push_back(&t);
  } else {
    roots_.insert(roots_.begin() + index, &t);
  }
}

void Scene::RemoveRoot(Transform& t) {
  roots_.erase(std::remove(roots_.begin(), roots_.end(), &t), roots_.end());
}

}  // namespace engine
