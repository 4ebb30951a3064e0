/*
 * Runs the waiting screen before play: enabling it writes the texts and starts the button's pulse,
 * and a press announces the start and hides the panel. Disabling stops the tween and puts the
 * authored scale back.
 */
#include "levelplay/TapToStartPanel.h"

#include <string>

#include "foundation/UserDataManager.h"
#include "levelplay/Events.h"
#include "levelplay/LevelManager.h"
#include "platform/Transform.h"
#include "platform/tween/NamedTween.h"
#include "platform/ui/Label.h"
#include "sound/SoundManager.h"

void TapToStartPanel::OnEnable() {
  ShowLevel();
  StartPulse();
}

void TapToStartPanel::ShowLevel() {
  const LevelManager* level = LevelManager::Instance();
  const UserDataManager* user = UserDataManager::Instance();
  const int stored = user ? user->CurrentLevel() : 0;
  // During a replay the played level can differ from the stored one. Numbers start at 0, so level
  // 0 reads "LEVEL 1".
  const int played = level ? level->PlayedLevel() : stored;
  if (levelLabel) levelLabel->SetText("LEVEL " + std::to_string(played + 1));
  const bool replay = level && level->IsReplay();
  if (captionLabel) captionLabel->SetText(replay ? "TAP TO REPLAY" : "TAP TO START");
  if (levelsButton) levelsButton->SetActive(stored >= 1);
}

void TapToStartPanel::StartPulse() {
  if (!button) return;
  engine::Transform& t = button->transform();
  // Each showing breathes from the authored size, not from where the last one was cut off.
  if (!buttonScale_) buttonScale_ = t.localScale();
  t.SetLocalScale(*buttonScale_);
  engine::NamedTweenArgs args;
  args.amount = engine::Vector3(kPulseScale);
  args.easetype = engine::EaseType::InOutSine;
  args.looptype = engine::LoopType::PingPong;
  // Ping-pong runs the tween out and back, so each way gets half the breath: 1.1 / 2 = 0.55
  // seconds.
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
  // Handlers run before the next line hides the panel.
  Events::OnTapToStartAction();
  gameObject().SetActive(false);
}
