/*
 * Attaches one shared RenderContext to an engine as an extension. Of and Current create it when
 * absent; Find just looks and may return null, which suits code that runs during teardown.
 */
#include "platform/render/RenderContext.h"

#include "platform/DrawList2D.h"
#include "platform/Engine.h"
#include "platform/Mesh.h"
#include "platform/render/Material.h"

namespace engine {

RenderContext& RenderContext::Of(Engine& engine) {
  if (RenderContext* found = engine.FindExtension<RenderContext>()) return *found;
  return engine.SetExtension(std::make_unique<RenderContext>());
}

RenderContext* RenderContext::Find(const Engine& engine) {
  return engine.FindExtension<RenderContext>();
}

RenderContext* RenderContext::Current() {
  Engine* e = Engine::CurrentOrNull();
  return e ? &Of(*e) : nullptr;
}

}  // namespace engine
