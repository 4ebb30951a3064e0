#pragma once
#include "foundation/MonoSingleton.h"
#include "platform/Ref.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"

// The game's sound effects, one audio source each, and its music; every effect and the music
// play only while isSoundOn is true.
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
  // The click of a ball landing, layered like the drop sound.
  engine::Ref<engine::AudioSource> audioSourceImpact;
  engine::AudioClipPtr impactClip;
  // A soft click for every button of the game pressed (engine::Button::clickSound), layered.
  engine::Ref<engine::AudioSource> audioSourceClick;
  engine::AudioClipPtr clickClip;
  // The out-of-balls panel, and each of a challenge's last seconds; each restarts its clip.
  engine::Ref<engine::AudioSource> audioSourceFail;
  engine::Ref<engine::AudioSource> audioSourceTick;
  // The music loop, at `musicVolume` (quiet under the effects); it follows isSoundOn and ducks
  // while a video covers the game.
  engine::Ref<engine::AudioSource> audioSourceMusic;
  float musicVolume = 0.25f;

  // A pile settling makes dozens of landings a second: at most this many clicks start in any
  // window of this length; the rest of the burst stays silent.
  static constexpr int kImpactsPerWindow = 3;
  static constexpr double kImpactWindow = 0.06;

  // The drop and chest sounds layer over themselves (a held spawner drops in quick
  // succession); the other four restart their clip.
  void Spawn();
  void Win();
  void Boom();
  void Shake();
  void Coin();
  void OpenChest();
  void Click();
  void Fail();
  void Tick();
  // A landing of `strength` 0 (barely a touch) to 1 (a hard drop): the click's volume follows it.
  // False when nothing was played (sound off, no source, or too many clicks just now).
  bool Impact(float strength);
  // The click's volume for a landing of `strength`.
  static float ImpactVolume(float strength);

  // Under a video the music falls to this share of its volume, and comes back after.
  static constexpr float kDuckedMusic = 0.15f;
  static constexpr float kDuckSeconds = 0.3f;
  static constexpr float kUnduckSeconds = 1.0f;

  void OnEnable() override;
  void OnDisable() override;
  // The music: started and stopped with isSoundOn, its volume eased under a video.
  void Update() override;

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
    f.Field("audioSourceImpact", &SoundManager::audioSourceImpact);
    f.Field("impactClip", &SoundManager::impactClip);
    f.Field("audioSourceClick", &SoundManager::audioSourceClick);
    f.Field("clickClip", &SoundManager::clickClip);
    f.Field("audioSourceFail", &SoundManager::audioSourceFail);
    f.Field("audioSourceTick", &SoundManager::audioSourceTick);
    f.Field("audioSourceMusic", &SoundManager::audioSourceMusic);
    f.Field("musicVolume", &SoundManager::musicVolume);
    f.Method("Spawn", &SoundManager::Spawn);
    f.Method("Win", &SoundManager::Win);
    f.Method("Boom", &SoundManager::Boom);
    f.Method("Shake", &SoundManager::Shake);
    f.Method("Coin", &SoundManager::Coin);
    f.Method("OpenChest", &SoundManager::OpenChest);
    f.Method("Click", &SoundManager::Click);
    f.Method("Fail", &SoundManager::Fail);
    f.Method("Tick", &SoundManager::Tick);
  }

 private:
  void Restart(const engine::Ref<engine::AudioSource>& source) const;
  void Layer(const engine::Ref<engine::AudioSource>& source,
             const engine::AudioClipPtr& clip) const;

  void OnButtonClick(engine::Button& button);

  double impactWindowStart_ = -1;
  int impactsInWindow_ = 0;
  bool listening_ = false;
  bool musicOn_ = false;
  // 1 in play, kDuckedMusic under a video.
  float duck_ = 1;
};
