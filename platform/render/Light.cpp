/*
 * Registers enabled lights in the render context's list, from which main takes the front one.
 */
#include "platform/render/Light.h"

#include "platform/Engine.h"
#include "platform/Transform.h"
#include "platform/render/RenderContext.h"

namespace engine {

void Light::OnEnable() {
  RenderContext::Of(Engine::Current()).lights.Add(this);
}

// The engine or its render context may already be gone here, and then there is no list to leave.
void Light::OnDisable() {
  if (Engine* e = Engine::CurrentOrNull()) {
    if (RenderContext* rc = RenderContext::Find(*e)) rc->lights.Remove(this);
  }
}

Light* Light::main() {
  RenderContext* rc = RenderContext::Current();
  return rc && !rc->lights.empty() ? rc->lights.items().front() : nullptr;
}

Vector3 Light::direction() const {
  return glm::normalize(transform().rotation() * Vector3(0, 0, 1));
}

}  // namespace engine
