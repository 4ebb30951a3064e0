#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ComponentIndex.h"
#include "platform/GameObject.h"

namespace engine {

// A loaded scene owns every object in it, at any depth of the hierarchy.
class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& name() const { return name_; }
  bool isLoaded() const { return loaded_; }
  const std::vector<Transform*>& roots() const { return roots_; }
  std::vector<GameObject*> GetRootGameObjects() const;
  size_t objectCount() const { return objects_.size(); }

  // Engine-internal.
  GameObject& Adopt(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> Release(GameObject& object);
  void AddRoot(Transform& t, int index = -1);
  void RemoveRoot(Transform& t);
  void SetLoaded(bool loaded) { loaded_ = loaded; }
  // The components of the objects it owns, by class.
  ComponentIndex& index() { return index_; }
  const ComponentIndex& index() const { return index_; }

 private:
  std::string name_;
  bool loaded_ = false;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Transform*> roots_;  // non-owning, in root order
  ComponentIndex index_;
};

}  // namespace engine
