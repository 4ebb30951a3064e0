/*
 * Plays effects and music through audio sources, with isSoundOn as the one switch each path reads.
 * Effects go out through Restart, which starts a source again, or Layer, which adds a one-shot;
 * landings have their own path with a limit on clicks. The music is driven from Update alone,
 * which compares the switch with the state it last applied.
 */
#include "sound/SoundManager.h"

#include <algorithm>

#include "platform/Engine.h"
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
void SoundManager::Click() {
  Layer(audioSourceClick, clickClip);
}
void SoundManager::Fail() {
  Restart(audioSourceFail);
}
void SoundManager::Tick() {
  Restart(audioSourceTick);
}

void SoundManager::OnEnable() {
  // Enabling twice must not add the listener twice, or one press would click twice.
  if (listening_) return;
  engine::Button::OnAnyClick.Add(this, &SoundManager::OnButtonClick);
  listening_ = true;
}

void SoundManager::OnDisable() {
  // Its sources fall silent with it; enabled again, it starts the music again.
  musicOn_ = false;
  if (!listening_) return;
  engine::Button::OnAnyClick.Remove(this, &SoundManager::OnButtonClick);
  listening_ = false;
}

void SoundManager::OnButtonClick(engine::Button& button) {
  if (button.clickSound) Click();
}

void SoundManager::Update() {
  if (!audioSourceMusic) return;
  // Play is called only on a change; calling it each frame would keep starting the music over.
  if (isSoundOn != musicOn_) {
    musicOn_ = isSoundOn;
    if (musicOn_) {
      audioSourceMusic->volume = musicVolume * duck_;
      audioSourceMusic->Play();
    } else {
      audioSourceMusic->Stop();
    }
  }
  // A full-screen video holds the game's time: the music makes way for it, in real time.
  const engine::Engine* running = engine::Engine::CurrentOrNull();
  const float target = running && running->gameTimeHeld() ? kDuckedMusic : 1.0f;
  if (duck_ == target) return;
  // The full way between 1 and 0.15 takes 0.3 s down and 1 s up. The min and max land exactly on
  // the target, so the equality test above ends the fade.
  const float rate = (1.0f - kDuckedMusic) / (target < duck_ ? kDuckSeconds : kUnduckSeconds);
  const float step = rate * engine::Time::unscaledDeltaTime();
  duck_ = target < duck_ ? std::max(target, duck_ - step) : std::min(target, duck_ + step);
  audioSourceMusic->volume = musicVolume * duck_;
}

float SoundManager::ImpactVolume(float strength) {
  const float s = std::clamp(strength, 0.0f, 1.0f);
  // A light touch is still heard, just; loudness grows faster near the top, as a real knock's.
  return 0.08f + 0.92f * s * s;
}

bool SoundManager::Impact(float strength) {
  if (!isSoundOn || !audioSourceImpact || !impactClip) return false;
  const double now = engine::Time::time();
  // A window opens with the first landing after the last one has run out; -1 means none has opened
  // yet. Landings at 0, 0.01 and 0.02 s click, one at 0.03 s is silent, and one at 0.07 s opens a
  // new window.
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
