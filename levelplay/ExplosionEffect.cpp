#include "levelplay/ExplosionEffect.h"

#include "foundation/EffectPooler.h"
#include "platform/Transform.h"
#include "platform/render/ParticleSystem.h"

void ExplosionEffect::Awake() {
  // The main system may sit on a child, so its stop is heard through its own callback rather
  // than the stop action, which only reaches components on the system's object.
  listened_ = main;
  if (listened_) listened_->onStopped.Add(this, &ExplosionEffect::OnMainStopped);
}

void ExplosionEffect::OnDestroy() {
  ZintGames::PoolableObject::OnDestroy();
  if (listened_) listened_->onStopped.Remove(this, &ExplosionEffect::OnMainStopped);
}

void ExplosionEffect::Init() {
  if (main) main->Play();
}

void ExplosionEffect::CleanUp() {}

void ExplosionEffect::SetColor(engine::Vector4 color) {
  for (const auto& system : _particleSystems) {
    if (system) system->main().startColor = color;
  }
}

void ExplosionEffect::OnMainStopped() {
  if (gameObject().activeSelf()) Deactivate();
}

void ExplosionEffect::OnSetParent() {
  if (EffectPooler* pool = EffectPooler::Instance()) {
    transform().SetParent(&pool->transform(), true);
  }
}
