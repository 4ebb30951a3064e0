/*
 * Plays the effects behind one shared condition: sound is on and the source is set. Restart plays
 * a source afresh, while Layer and Impact start one-shots that can overlap, and Impact also counts
 * its recent clicks.
 */
#include "sound/SoundManager.h"

#include <algorithm>

#include "platform/Time.h"

void SoundManager::Spawn() {
  Layer(audioSourceSpawn, spawnClip);
}
void SoundManager::Win() {
  Restart(audioSourceWin);
}
void SoundManager::Boom() {
  Restart(audioSourceBoom);
}
void SoundManager::Shake() {
  Restart(audioSourceShake);
}
void SoundManager::Coin() {
  Restart(audioSourceCoin);
}
void SoundManager::OpenChest() {
  Layer(audioOpenChest, openChestClip);
}

float SoundManager::ImpactVolume(float strength) {
  // Out-of-range strengths are clamped first; 0.5 then gives 0.08 + 0.92 * 0.25 = 0.31.
  const float s = std::clamp(strength, 0.0f, 1.0f);
  // A light touch is still heard, just; loudness grows faster near the top, as a real knock's.
  return 0.08f + 0.92f * s * s;
}

bool SoundManager::Impact(float strength) {
  if (!isSoundOn || !audioSourceImpact || !impactClip) return false;
  const double now = engine::Time::time();
  // A window opens with a click, not on a fixed beat; the negative start means none has opened
  // yet.
  if (impactWindowStart_ < 0 || now - impactWindowStart_ >= kImpactWindow) {
    impactWindowStart_ = now;
    impactsInWindow_ = 0;
  }
  if (impactsInWindow_ >= kImpactsPerWindow) return false;
  ++impactsInWindow_;
  audioSourceImpact->PlayOneShot(impactClip, ImpactVolume(strength));
  return true;
}

void SoundManager::Restart(const engine::Ref<engine::AudioSource>& source) const {
  if (!isSoundOn || !source) return;
  source->Play();
}

void SoundManager::Layer(const engine::Ref<engine::AudioSource>& source,
                         const engine::AudioClipPtr& clip) const {
  if (!isSoundOn || !source || !clip) return;
  source->PlayOneShot(clip);
}
