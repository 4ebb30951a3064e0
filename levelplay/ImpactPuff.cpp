#include "levelplay/ImpactPuff.h"

#include <algorithm>
#include <cmath>

#include "foundation/EffectPooler.h"
#include "platform/Transform.h"
#include "platform/render/ParticleSystem.h"

bool ImpactPuff::PlayAt(engine::Vector3 point, engine::Vector3 normal, float strength,
                        engine::Color tint) {
  EffectPooler* pool = EffectPooler::Instance();
  auto* puff = pool ? dynamic_cast<ImpactPuff*>(pool->GetPooledObject("ImpactPuff", "")) : nullptr;
  if (!puff) return false;
  const float length = glm::length(normal);
  const engine::Vector3 up = length > 1e-4f ? normal / length : engine::Vector3(0, 1, 0);
  engine::Transform& t = puff->transform();
  // The cone opens along the puff's +z: turned onto the normal, its wide angle sends the dust
  // out along the surface.
  t.SetPosition(point + up * 0.02f);
  t.SetRotation(engine::FromToRotation(engine::Vector3(0, 0, 1), up));
  t.SetLocalScale(engine::Vector3(0.55f + 0.6f * std::clamp(strength, 0.0f, 1.0f)));
  // White dust vanishes against the pale pods: a pastel of the ball's own colour reads on all.
  if (puff->main) {
    const engine::Vector3 pastel = glm::mix(engine::Vector3(tint), engine::Vector3(1), 0.45f);
    puff->main->main().startColor = engine::Color(pastel, 0.75f);
  }
  puff->Activate();
  return true;
}

void ImpactPuff::CleanUp() {
  if (main) main->Stop(true);
}
