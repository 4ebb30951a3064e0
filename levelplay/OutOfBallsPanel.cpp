#include "levelplay/OutOfBallsPanel.h"

#include "levelplay/BoomButton.h"
#include "levelplay/GamePanel.h"
#include "levelplay/LevelManager.h"
#include "levelplay/ShakeButton.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/tween/NamedTween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "sound/SoundManager.h"

namespace {

void SetShown(const engine::Ref<engine::GameObject>& o, bool shown) {
  if (o && o->activeSelf() != shown) o->SetActive(shown);
}

}  // namespace

void OutOfBallsPanel::OnEnable() {
  FindTools();
  SetShowing(Wanted());
}

void OutOfBallsPanel::OnDisable() {
  SetShowing(false);
}

void OutOfBallsPanel::FindTools() {
  if (hudShake_ && hudBoom_) return;
  // The HUD's own tool buttons: the card's press theirs, so a use costs what theirs does.
  GamePanel* hud = gameObject().GetComponentInParent<GamePanel>();
  if (!hud) return;
  for (ShakeButton* b : hud->gameObject().GetComponentsInChildren<ShakeButton>(true)) hudShake_ = b;
  for (BoomButton* b : hud->gameObject().GetComponentsInChildren<BoomButton>(true)) hudBoom_ = b;
}

bool OutOfBallsPanel::Wanted() const {
  const LevelManager* level = LevelManager::Instance();
  // One thing at a time: a popup (the win check included) or a boom choosing its ball has the
  // screen; the card comes back after them if the try is still stuck.
  return level && level->IsOutOfBalls() && level->CanUseTools() && !LevelManager::AnyPopupOpen();
}

void OutOfBallsPanel::Update() {
  const bool wanted = Wanted();
  if (wanted != Showing()) SetShowing(wanted);
}

void OutOfBallsPanel::SetShowing(bool show) {
  if (!card || card->activeSelf() == show) return;
  card->SetActive(show);
  if (!show) {
    StopPulse();
    CancelInvoke(kMirrorTools);
    return;
  }
  MirrorTools();
  InvokeRepeating(kMirrorTools, 0.2f, 0.2f);
  StartPulse();
  // The sound of a lost try, where the game has one.
  if (SoundManager* sound = SoundManager::Instance()) {
    if (auto fail = engine::TypeRegistry::Global().FindMethod(*sound, "Fail")) fail(*sound);
  }
}

void OutOfBallsPanel::MirrorTools() {
  FindTools();
  // The boom is off in a challenge, as on the HUD.
  SetShown(boomButton, hudBoom_ && hudBoom_->gameObject().activeSelf());
  SetShown(shakeButton, hudShake_ && hudShake_->gameObject().activeSelf());
  Mirror(hudShake_.Get(), shakeLook);
  Mirror(hudBoom_.Get(), boomLook);
}

void OutOfBallsPanel::Mirror(const AdButton* from, const ToolLook& to) {
  if (!from) return;
  const auto shownOn = [](const auto& ref) { return ref && ref->gameObject().activeSelf(); };
  SetShown(to.ready, shownOn(from->readyText));
  SetShown(to.video, shownOn(from->videoImage));
  SetShown(to.noVideo, shownOn(from->noVideoText));
  SetShown(to.caption, !from->noVideoText || !shownOn(from->noVideoText));
  if (to.face && from->buttonImage) to.face->SetColor(from->buttonImage->color());
}

void OutOfBallsPanel::Restart() {
  if (LevelManager* level = LevelManager::Instance()) level->Restart();
}

void OutOfBallsPanel::Shake() {
  if (hudShake_) hudShake_->ButtonClick();
  MirrorTools();
}

void OutOfBallsPanel::Boom() {
  if (hudBoom_) hudBoom_->ButtonClick();
  MirrorTools();
}

void OutOfBallsPanel::StartPulse() {
  if (pulsing_ || !restartButton) return;
  engine::Transform& t = restartButton->transform();
  if (!restartScale_) restartScale_ = t.localScale();
  t.SetLocalScale(*restartScale_);
  pulsing_ = true;
  engine::NamedTweenArgs args;
  args.amount = engine::Vector3(1.08f);
  args.easetype = engine::EaseType::InOutSine;
  args.looptype = engine::LoopType::PingPong;
  args.time = 0.45f;
  engine::NamedTween::ScaleBy(*restartButton, args);
}

void OutOfBallsPanel::StopPulse() {
  if (!pulsing_) return;
  pulsing_ = false;
  if (!restartButton) return;
  engine::NamedTween::Stop(*restartButton);
  if (restartScale_) restartButton->transform().SetLocalScale(*restartScale_);
}
