/*
 * Builds the TypeInfo of a component type: a factory, a JSON reader and a table of named methods,
 * wrapped as functions on Component so callers need not know T.
 */
#pragma once
#include <memory>
#include <type_traits>

// The readers of every kind of field, data assets included: a registration reads them all.
#include "platform/AssetDatabase.h"
#include "platform/Component.h"
#include "platform/FieldReader.h"
#include "platform/TypeRegistry.h"

namespace engine {

template <class T>
void TypeRegistry::Add(const std::string& name) {
  static_assert(std::is_base_of_v<Component, T>);
  // The first registration of a name wins; a later one changes nothing.
  if (byName_.count(name)) return;
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  // For other types create stays empty.
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  }
  info->read = [](Component& c, const Json& j, ReadContext& ctx) {
    if constexpr (HasFields<T>) {
      ReadFields(j, static_cast<T&>(c), ctx, {"type", "enabled"});
    } else {
      // A type without fields accepts just these two keys: "speed" beside "type" is reported as
      // unknown.
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "type" || it.key() == "enabled") continue;
        FieldScope scope(ctx, it.key());
        ctx.Fail("unknown field");
      }
    }
  };
  if constexpr (HasFields<T>) {
    MethodCollector<T> collector;
    T::Fields(collector);
    for (auto& [method, fn] : collector.methods) {
      info->methods[method] = [f = fn](Component& c) { f(static_cast<T&>(c)); };
    }
  }
  // Taken before the move below empties info; byName_ owns the object and this entry merely points
  // at it.
  byType_[std::type_index(typeid(T))] = info.get();
  byName_[name] = std::move(info);
}

// Registers a component type under its data name.
template <class T>
void RegisterType(const std::string& name) {
  TypeRegistry::Global().Add<T>(name);
}

}  // namespace engine
