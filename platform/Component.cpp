/*
 * Connects a component to the object that owns it and to the running engine's services. Identity
 * and activity are answered from the owning object, while timers and routines are passed to
 * Engine::Current() with the component as their owner. Methods called by name are looked up in the
 * global type registry.
 */
#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/ObjectLifecycle.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace engine {

Component::~Component() = default;

// typeid(*this) gives the most derived class, but inside a constructor or destructor only the
// class being built or torn down. The answer is cached, so the first call must come on a fully
// built component.
TypeFacts& Component::FindFacts() const {
  facts_ = &TypeFacts::Of(typeid(*this));
  return *facts_;
}

Transform& Component::transform() const {
  return gameObject_->transform();
}
const std::string& Component::name() const {
  return gameObject_->name;
}
const std::string& Component::tag() const {
  return gameObject_->tag;
}
bool Component::CompareTag(const std::string& t) const {
  return gameObject_->tag == t;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroying_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  ObjectLifecycle* lifecycle = ObjectLifecycle::Running();
  // Under an inactive object, or with no engine, only the flag changes and no lifecycle call is
  // made.
  if (!lifecycle || !gameObject_ || !gameObject_->activeInHierarchy()) return;
  if (enabled) {
    lifecycle->CreateComponent(*this);
    // The flag is read again so that a component switched off during CreateComponent is not
    // enabled afterwards.
    if (enabled_) lifecycle->EnableComponent(*this);
  } else {
    lifecycle->DisableComponent(*this);
  }
}

void Component::Invoke(const std::string& method, float delay) {
  Engine::Current().timers().Invoke(*this, method, delay, 0, false);
}
void Component::InvokeRepeating(const std::string& method, float delay, float interval) {
  Engine::Current().timers().Invoke(*this, method, delay, interval, true);
}
void Component::CancelInvoke(const std::string& method) {
  Engine::Current().timers().CancelInvoke(*this, &method);
}
void Component::CancelInvoke() {
  Engine::Current().timers().CancelInvoke(*this, nullptr);
}
bool Component::IsInvoking(const std::string& method) const {
  return Engine::Current().timers().IsInvoking(*this, &method);
}
bool Component::IsInvoking() const {
  return Engine::Current().timers().IsInvoking(*this, nullptr);
}

bool Component::SendMessage(const std::string& method) {
  if (auto fn = TypeRegistry::Global().FindMethod(*this, method)) {
    fn(*this);
    return true;
  }
  Log::Error("SendMessage " + method + " has no receiver on " + TypeName() + "!");
  return false;
}

RoutineId Component::StartCoroutine(Routine routine) {
  return Engine::Current().routines().Start(*this, std::move(routine));
}
void Component::StopCoroutine(RoutineId id) {
  Engine::Current().routines().Stop(*this, id);
}
void Component::StopAllCoroutines() {
  Engine::Current().routines().StopAll(*this);
}

std::string Component::TypeName() const {
  // A class that was never registered still gets a readable name from its C++ type.
  if (const TypeInfo* t = TypeRegistry::Global().Find(std::type_index(typeid(*this))))
    return t->name;
  return DemangledName(typeid(*this));
}

}  // namespace engine
