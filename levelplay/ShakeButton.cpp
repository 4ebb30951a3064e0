#include "levelplay/ShakeButton.h"

#include "ads/GameAnalytics.h"
#include "levelplay/LevelManager.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/tween/NamedTween.h"
#include "sound/SoundManager.h"

void ShakeButton::OnEnable() {
  AdButton::OnEnable();
  // A shake paid for and not yet used is still waiting when the HUD comes back.
  if (isReadyToUse && !FreeUseOpen()) StartPulse();
}

void ShakeButton::OnDisable() {
  StopPulse();
  AdButton::OnDisable();
}

void ShakeButton::OnButtonClick() {
  StopPulse();
  if (LevelManager* level = LevelManager::Instance()) level->ShakeButtonClick();
  if (SoundManager* sound = SoundManager::Instance()) sound->Shake();
  CancelInvoke(kCheckButtonReady);
  // The shake is over in half a second, so the countdown need not wait for anything.
  if (InChallenge()) ContinueCountdown();
}

void ShakeButton::OnWatchVideo() {
  if (InChallenge()) ContinueCountdown();
  AdButton::OnWatchVideo();
  StartPulse();
  GameAnalytics::VideoAdsWatch(GameAnalytics::ShakePlacement);
}

void ShakeButton::StartPulse() {
  if (pulsing || !gameObject().activeInHierarchy()) return;
  engine::Transform& t = transform();
  if (!authoredScale) authoredScale = t.localScale();
  t.SetLocalScale(*authoredScale);
  pulsing = true;
  engine::NamedTweenArgs args;
  args.amount = engine::Vector3(1.12f);
  args.easetype = engine::EaseType::InOutSine;
  args.looptype = engine::LoopType::PingPong;
  args.time = 0.45f;
  engine::NamedTween::ScaleBy(gameObject(), args);
}

void ShakeButton::StopPulse() {
  if (!pulsing) return;
  pulsing = false;
  engine::NamedTween::Stop(gameObject());
  if (authoredScale) transform().SetLocalScale(*authoredScale);
}
