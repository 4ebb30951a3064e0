#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Component;
class ReadContext;

// What the engine knows of a component type: its data name, how to make one, how to read its
// editor fields and which methods can be called by name (timers, button bindings).
struct TypeInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::function<void(Component&, const nlohmann::json&, ReadContext&)> read;
  std::map<std::string, std::function<void(Component&)>> methods;
};

// Turns a data file of its own form (a file whose root names it as its "maker") into the object
// tree of a template, which is then built like any other. Failures go through `ctx`, which
// names the file and the field.
using TemplateMaker = std::function<nlohmann::json(const nlohmann::json&, ReadContext&)>;

class TypeRegistry {
 public:
  static TypeRegistry& Global();

  template <class T>
  void Add(const std::string& name);

  const TypeInfo* Find(const std::string& name) const;
  const TypeInfo* Find(const std::type_index& type) const;
  std::function<void(Component&)> FindMethod(const Component& c, const std::string& method) const;

  void AddTemplateMaker(const std::string& name, TemplateMaker maker);
  const TemplateMaker* FindTemplateMaker(const std::string& name) const;

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  std::map<std::string, TemplateMaker> makers_;
};

}  // namespace engine
