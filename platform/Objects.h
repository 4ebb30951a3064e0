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

// As Engine::FindObjectOfType, on the running engine.
Component* FirstComponent(const TypeTest& test, bool includeInactive);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return ComponentAs<T>(FirstComponent(TestFor<T>(), includeInactive));
}
}  // namespace engine
