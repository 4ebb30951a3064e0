/*
 * Finds component types by data name or C++ type, and template makers by name, giving null on a
 * miss; byName_ owns the type records that byType_ only points to.
 */
#include "platform/TypeRegistry.h"

#include "platform/Component.h"

namespace engine {

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  return registry;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(const std::type_index& type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// typeid gives the object's most derived type, so only that type's own entry is searched. Test the
// result before calling it: a miss gives an empty function.
std::function<void(Component&)> TypeRegistry::FindMethod(const Component& c,
                                                         const std::string& method) const {
  const TypeInfo* info = Find(std::type_index(typeid(c)));
  if (!info) return nullptr;
  auto it = info->methods.find(method);
  return it == info->methods.end() ? nullptr : it->second;
}

// emplace keeps the first maker under a name; a later one is dropped.
void TypeRegistry::AddTemplateMaker(const std::string& name, TemplateMaker maker) {
  makers_.emplace(name, std::move(maker));
}

const TemplateMaker* TypeRegistry::FindTemplateMaker(const std::string& name) const {
  auto it = makers_.find(name);
  return it == makers_.end() ? nullptr : &it->second;
}

}  // namespace engine
