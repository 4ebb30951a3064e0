#pragma once
// The object model's own header: the engine and the object classes include it, game code does
// not. It holds what runs the hooks of components (created, activated, started, updated,
// deactivated, destroyed) and keeps the lists that order them.
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/Ref.h"

namespace engine {

class Component;
class GameObject;
class Routines;
class Scene;
class Timers;
class Transform;

class ObjectLifecycle {
 public:
  ObjectLifecycle(const Clock& clock, Timers& timers, Routines& routines)
      : clock_(clock), timers_(timers), routines_(routines) {}
  ObjectLifecycle(const ObjectLifecycle&) = delete;
  ObjectLifecycle& operator=(const ObjectLifecycle&) = delete;

  // The running engine's, or null when none runs.
  static ObjectLifecycle* Running();

  GameObject& CreateObject(const std::string& name, Scene& scene, Transform* parent);
  // Runs the created and activated hooks of freshly built objects, the whole batch counting as
  // loaded first.
  void Awaken(const std::vector<Ref<GameObject>>& roots);
  void OnHierarchyActiveChanged(GameObject& root, bool active);
  void CreateComponent(Component& c);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void MoveToScene(GameObject& root, Scene& scene);

  // Destruction at the end of the frame (or after `delay` seconds of game time), or at once.
  void Destroy(GameObject& object);
  void Destroy(GameObject& object, float delay);
  void Destroy(Component& component);
  void DestroyObjectNow(GameObject& object);
  void DestroyComponentNow(Component& c);
  void TeardownScene(Scene& scene);

  // The frame's steps.
  void RunStarts();
  void RunUpdates(bool late);
  void RunDestruction();

 private:
  void ComponentDying(Component& c);
  void DeactivateTree(GameObject& o);
  void CompactUpdateList();

  const Clock& clock_;
  Timers& timers_;
  Routines& routines_;
  std::vector<Component*> updateList_;  // started, active and enabled; null slots are removed
  bool updateListDirty_ = false;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  std::vector<std::pair<double, Ref<GameObject>>> delayedDestroy_;
};

}  // namespace engine
