#pragma once
#include "foundation/MonoSingleton.h"
#include "platform/Ref.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

// The game's six sound effects, one audio source each; every effect plays only while
// isSoundOn is true.
class SoundManager : public ZintGames::MonoSingleton<SoundManager> {
 public:
  bool isSoundOn = false;
  engine::Ref<engine::AudioSource> audioSourceSpawn;
  engine::Ref<engine::AudioSource> audioSourceWin;
  engine::Ref<engine::AudioSource> audioSourceBoom;
  engine::Ref<engine::AudioSource> audioSourceShake;
  engine::Ref<engine::AudioSource> audioSourceCoin;
  engine::Ref<engine::AudioSource> audioOpenChest;
  engine::AudioClipPtr spawnClip;
  engine::AudioClipPtr openChestClip;

  // The drop and chest sounds layer over themselves (a held spawner drops in quick
  // succession); the other four restart their clip.
  void Spawn();
  void Win();
  void Boom();
  void Shake();
  void Coin();
  void OpenChest();

  bool WantsFrameUpdates() const override { return false; }

  template <class F>
  static void Fields(F& f) {
    ZintGames::MonoSingleton<SoundManager>::Fields(f);
    f.Field("isSoundOn", &SoundManager::isSoundOn);
    f.Field("audioSourceSpawn", &SoundManager::audioSourceSpawn);
    f.Field("audioSourceWin", &SoundManager::audioSourceWin);
    f.Field("audioSourceBoom", &SoundManager::audioSourceBoom);
    f.Field("audioSourceShake", &SoundManager::audioSourceShake);
    f.Field("audioSourceCoin", &SoundManager::audioSourceCoin);
    f.Field("audioOpenChest", &SoundManager::audioOpenChest);
    f.Field("spawnClip", &SoundManager::spawnClip);
    f.Field("openChestClip", &SoundManager::openChestClip);
    f.Method("Spawn", &SoundManager::Spawn);
    f.Method("Win", &SoundManager::Win);
    f.Method("Boom", &SoundManager::Boom);
    f.Method("Shake", &SoundManager::Shake);
    f.Method("Coin", &SoundManager::Coin);
    f.Method("OpenChest", &SoundManager::OpenChest);
  }

 private:
  void Restart(const engine::Ref<engine::AudioSource>& source) const;
  void Layer(const engine::Ref<engine::AudioSource>& source,
             const engine::AudioClipPtr& clip) const;
};
