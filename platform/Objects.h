#pragma once
#include <functional>

#include "platform/GameObject.h"

namespace engine {

class Component;
class Template;
class Transform;

// Free functions in the engine's own spelling, for game code; they act on the running engine,
// and a header that needs no more of the engine includes this one instead of Engine.h.
GameObject& Instantiate(const Template& tmpl, Transform* parent = nullptr);
void Destroy(GameObject& object);
void Destroy(Component& component);
void DestroyImmediate(GameObject& object);
void DestroyImmediate(Component& component);
// Visits every object of every scene in hierarchy order.
void ForEachObject(const std::function<void(GameObject&)>& fn);

// As Engine::VisitObjects, on the running engine.
bool VisitObjects(const std::function<bool(GameObject&)>& fn, bool includeInactive);

// The first component of type T among the objects `visit(fn, includeInactive)` hands to `fn`.
template <class T, class Visit>
T* FirstObjectOfType(const Visit& visit, bool includeInactive) {
  T* found = nullptr;
  visit(
      [&](GameObject& o) {
        found = o.GetComponent<T>();
        return found == nullptr;
      },
      includeInactive);
  return found;
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return FirstObjectOfType<T>(
      [](const auto& fn, bool inactive) { return VisitObjects(fn, inactive); }, includeInactive);
}
}  // namespace engine
