#include "foundation/PoolableObject.h"

#include <typeindex>

#include "foundation/ObjectPooler.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace ZintGames {

void PoolableObject::Activate() {
  gameObject().SetActive(true);
  Init();
  isActive = true;
}

void PoolableObject::Deactivate() {
  isActive = false;
  if (OnDeactivate) {
    // The hook may replace itself while it runs.
    const auto hook = OnDeactivate;
    hook(*this);
  }
  CleanUp();
  OnSetParent();
  gameObject().SetActive(false);
  OnDeactivate = nullptr;
}

void PoolableObject::OnDisable() {
  // Switching off a parent leaves the copy active itself; only a direct switch-off skips the
  // hand-back and leaves the copy marked as in use.
  if (!gameObject().activeSelf() && isActive) {
    engine::Log::Error("DONT CALL SETACTIVE ON POOLABLE OBJECTS!!!");
  }
}

void PoolableObject::OnSetParent() {
  if (ObjectPooler* pooler = ObjectPooler::Instance()) {
    transform().SetParent(&pooler->transform(), true);
  }
}

std::string PoolableObject::FullNameOf(const std::type_info& type) {
  if (const engine::TypeInfo* info = engine::TypeRegistry::Global().Find(std::type_index(type))) {
    return FullNameOf(info->name);
  }
  return FullNameOf(engine::DemangledName(type));
}

std::string PoolableObject::FullNameOf(std::string name) {
  for (size_t i = name.find("::"); i != std::string::npos; i = name.find("::", i)) {
    name.replace(i, 2, ".");
  }
  return name;
}

}  // namespace ZintGames
