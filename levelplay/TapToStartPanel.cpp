#include "levelplay/TapToStartPanel.h"

#include <string>

#include "foundation/UserDataManager.h"
#include "levelplay/Events.h"
#include "platform/Transform.h"
#include "platform/tween/NamedTween.h"
#include "platform/ui/Label.h"
#include "sound/SoundManager.h"

void TapToStartPanel::OnEnable() {
  if (levelLabel) {
    const UserDataManager* user = UserDataManager::Instance();
    levelLabel->SetText("LEVEL " + std::to_string((user ? user->CurrentLevel() : 0) + 1));
  }
  if (!button) return;
  engine::Transform& t = button->transform();
  // Each showing breathes from the authored size, not from where the last one was cut off.
  if (!buttonScale_) buttonScale_ = t.localScale();
  t.SetLocalScale(*buttonScale_);
  engine::NamedTweenArgs args;
  args.amount = engine::Vector3(kPulseScale);
  args.easetype = engine::EaseType::InOutSine;
  args.looptype = engine::LoopType::PingPong;
  args.time = kPulseSeconds / 2;
  engine::NamedTween::ScaleBy(*button, args);
}

void TapToStartPanel::OnDisable() {
  if (!button) return;
  engine::NamedTween::Stop(*button);
  if (buttonScale_) button->transform().SetLocalScale(*buttonScale_);
}

void TapToStartPanel::OnPointerDown(engine::PointerEventData&) {
  // The whole panel is its button: it clicks like every other button of the game.
  if (SoundManager* sound = SoundManager::Instance()) sound->Click();
  Events::OnTapToStartAction();
  gameObject().SetActive(false);
}
