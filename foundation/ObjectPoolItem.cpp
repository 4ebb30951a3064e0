#include "foundation/ObjectPoolItem.h"

#include <map>
#include <memory>

#include "foundation/PoolableObject.h"
#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/PerEngine.h"
#include "platform/TypeRegistry.h"

namespace ZintGames {

namespace {

// Deeper than any template chain the loader accepts.
constexpr int kMaxTemplateDepth = 16;

// Whether a registered component type is a pooled one. Data names only the type, so one
// throwaway instance per type answers the question, once.
// The answers are kept by the running engine.
struct PoolableTypes {
  std::map<const engine::TypeInfo*, bool> known;
};

bool Probe(const engine::TypeInfo& info) {
  if (!info.create) return false;
  const std::unique_ptr<engine::Component> probe = info.create();
  return dynamic_cast<PoolableObject*>(probe.get()) != nullptr;
}

bool IsPoolable(const engine::TypeInfo& info) {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  if (!e) return Probe(info);
  auto& known = engine::PerEngine<PoolableTypes>(*e).known;
  auto [it, fresh] = known.try_emplace(&info, false);
  if (fresh) it->second = Probe(info);
  return it->second;
}

std::string PooledTypeIn(const engine::Json& node, int depth) {
  if (!node.is_object() || depth > kMaxTemplateDepth) return {};
  // An object built on another template holds that template's components first, and
  // GetComponent finds the first one, so look there first too.
  if (auto base = node.find("template"); base != node.end() && base->is_string()) {
    if (engine::Engine* e = engine::Engine::CurrentOrNull()) {
      if (auto tmpl = e->assets().FindTemplate(base->get<std::string>())) {
        std::string found = PooledTypeIn(tmpl->json(), depth + 1);
        if (!found.empty()) return found;
      }
    }
  }
  auto list = node.find("components");
  if (list == node.end() || !list->is_array()) return {};
  for (const engine::Json& c : *list) {
    if (!c.is_object()) continue;
    auto type = c.find("type");
    if (type == c.end() || !type->is_string()) continue;
    const engine::TypeInfo* info = engine::TypeRegistry::Global().Find(type->get<std::string>());
    if (info && IsPoolable(*info)) return PoolableObject::FullNameOf(info->name);
  }
  return {};
}

}  // namespace

void ObjectPoolItem::CheckData(engine::ReadContext& ctx) const {
  if (AmountToPool < 0 || AmountToPool > kMaxAmount) {
    engine::FieldScope field(ctx, "AmountToPool");
    ctx.Fail("expected 0 to " + std::to_string(kMaxAmount) + " copies, found " +
             std::to_string(AmountToPool));
  }
}

std::string ObjectPoolItem::TypeName() const {
  if (!ObjectToPool) return {};
  return PooledTypeIn(ObjectToPool->json(), 0);
}

std::string ObjectPoolItem::ToString() const {
  if (!ObjectToPool) return "ZintGames.ObjectPoolItem";
  const std::string& path = ObjectToPool->nodePath();
  const std::string objectName = path.substr(path.rfind('/') + 1);
  return objectName + " (" + TypeName() + ")" + "Key: " + Key;
}

std::string TrimKey(std::string_view key) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  const size_t first = key.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const size_t last = key.find_last_not_of(kSpace);
  return std::string(key.substr(first, last - first + 1));
}

}  // namespace ZintGames
