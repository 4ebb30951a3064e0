#include "platform/render/RenderContext.h"

#include "platform/Engine.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

namespace {
std::map<const Engine*, std::unique_ptr<RenderContext>>& Contexts() {
  static std::map<const Engine*, std::unique_ptr<RenderContext>> contexts;
  return contexts;
}
}  // namespace

RenderContext& RenderContext::Of(Engine& engine) {
  auto& all = Contexts();
  auto it = all.find(&engine);
  if (it != all.end()) return *it->second;
  auto& slot = all[&engine];
  slot = std::make_unique<RenderContext>();
  const Engine* key = &engine;
  engine.AddShutdownHook([key] { Contexts().erase(key); });
  return *slot;
}

RenderContext* RenderContext::Find(const Engine& engine) {
  auto& all = Contexts();
  auto it = all.find(&engine);
  return it == all.end() ? nullptr : it->second.get();
}

RenderContext* RenderContext::Current() {
  Engine* e = Engine::CurrentOrNull();
  return e ? &Of(*e) : nullptr;
}

}  // namespace engine
