/*
 * Keeps each enabled sphere in the render context's shadow list and works out its world-space size
 * on request.
 */
#include "platform/render/SphereShadow.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Transform.h"
#include "platform/render/RenderContext.h"

namespace engine {

void SphereShadow::OnEnable() {
  RenderContext::Of(Engine::Current()).sphereShadows.Add(this);
}

void SphereShadow::OnDisable() {
  if (Engine* e = Engine::CurrentOrNull()) {
    if (RenderContext* rc = RenderContext::Find(*e)) rc->sphereShadows.Remove(this);
  }
}

// The matrix's first three columns give the axis scales: radius 0.5 scaled by (1, 2, 1) yields 1.
Vector4 SphereShadow::WorldSphere() const {
  const Matrix4 m = transform().localToWorldMatrix();
  const float scale = std::max(
      {glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
  return Vector4(Vector3(m[3]), radius_ * scale);
}

}  // namespace engine
