#include "sound/SoundManager.h"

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

void SoundManager::Restart(const engine::Ref<engine::AudioSource>& source) const {
  if (!isSoundOn || !source) return;
  source->Play();
}

void SoundManager::Layer(const engine::Ref<engine::AudioSource>& source,
                         const engine::AudioClipPtr& clip) const {
  if (!isSoundOn || !source || !clip) return;
  source->PlayOneShot(clip);
}
