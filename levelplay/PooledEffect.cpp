#include "levelplay/PooledEffect.h"

#include "foundation/EffectPooler.h"
#include "platform/Transform.h"
#include "platform/render/ParticleSystem.h"

void PooledEffect::Awake() {
  // The main system may sit on a child, so its stop is heard through its own callback rather
  // than the stop action, which only reaches components on the system's object.
  listened_ = main;
  if (listened_) listened_->onStopped.Add(this, &PooledEffect::OnMainStopped);
}

void PooledEffect::OnDestroy() {
  ZintGames::PoolableObject::OnDestroy();
  if (listened_) listened_->onStopped.Remove(this, &PooledEffect::OnMainStopped);
}

void PooledEffect::Init() {
  if (main) main->Play();
}

void PooledEffect::OnMainStopped() {
  if (gameObject().activeSelf()) Deactivate();
}

void PooledEffect::OnSetParent() {
  if (EffectPooler* pool = EffectPooler::Instance()) {
    transform().SetParent(&pool->transform(), true);
  }
}
