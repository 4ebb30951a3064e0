/*
 * Listens to the controller's countdown seconds and turns each one into a label colour and, in the
 * last seconds, a tick and a pulse. OnSecond starts the pulse by setting its age to 0, Update ages
 * it frame by frame, and Rest ends it.
 */
#include "levelplay/CountdownWarning.h"

#include <cmath>
#include <numbers>

#include "levelplay/LevelManager.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/Label.h"
#include "sound/SoundManager.h"

void CountdownWarning::Start() {
  LevelManager* level = LevelManager::Instance();
  if (!level || subscribed_) return;
  subscribed_ = true;
  level->OnCountdownSecond.Add(this, &CountdownWarning::OnSecond);
}

void CountdownWarning::OnDestroy() {
  if (!subscribed_) return;
  if (LevelManager* level = LevelManager::Instance()) {
    level->OnCountdownSecond.Remove(this, &CountdownWarning::OnSecond);
  }
}

void CountdownWarning::OnDisable() {
  // The panel goes with its challenge; the next one starts white.
  Rest();
  warning_ = false;
  if (label) label->SetColor(normalColor);
}

void CountdownWarning::OnSecond(int seconds) {
  warning_ = seconds <= kWarnSeconds;
  if (label) label->SetColor(warning_ ? warnColor : normalColor);
  if (seconds < 1 || seconds > kWarnSeconds) {
    Rest();
    return;
  }
  // Captured once, at the first pulse; a capture in mid-pulse would take a swollen panel for its
  // resting size.
  if (!scale_) scale_ = transform().localScale();
  pulseAge_ = 0;
  if (SoundManager* sound = SoundManager::Instance()) {
    if (auto tick = engine::TypeRegistry::Global().FindMethod(*sound, "Tick")) tick(*sound);
  }
}

void CountdownWarning::Update() {
  if (pulseAge_ < 0 || !scale_) return;
  pulseAge_ += engine::Time::deltaTime();
  if (pulseAge_ >= kPulseSeconds) {
    Rest();
    return;
  }
  // Half a sine wave: 0 at the start, 1 at 0.175 s, where the panel is 1.18 times its size, and 0
  // again at 0.35 s.
  const float swell = std::sin(std::numbers::pi_v<float> * pulseAge_ / kPulseSeconds);
  transform().SetLocalScale(*scale_ * (1 + kPulseScale * swell));
}

void CountdownWarning::Rest() {
  pulseAge_ = -1;
  if (scale_) transform().SetLocalScale(*scale_);
}
