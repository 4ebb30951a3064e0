#include "foundation/Button.h"

#include <algorithm>

#include "platform/Time.h"
#include "platform/ui/Button.h"

namespace ZintGames {

void Button::ButtonTapped() {
  if (upgradedWithHold) return;
  ProcessOnHoldTap(true);
  upgradedWithHold = true;
}

void Button::ProcessOnHoldTap(bool isFirstTap) {
  OnHoldTap.Invoke(isFirstTap);
}

// A gesture runs from a press to its release. The tap entry is bound to the click, which the
// event system sends after the release, so the release cannot clear upgradedWithHold itself:
// the tap would see a hold that repeated as a fresh one and drop one ball more. The flag is
// cleared once the release's events are over (the next frame update) or by the next press.
void Button::OnPointerDown(engine::PointerEventData&) {
  upgradedWithHold = false;
  releaseEndedGesture = false;
  isHolding = true;
}

void Button::OnPointerClick(engine::PointerEventData&) {}

void Button::OnPointerUp(engine::PointerEventData&) {
  EndHold();
  releaseEndedGesture = true;
}

// Sliding off stops the repeats; sliding back on and releasing there is still the same hold.
void Button::OnPointerExit(engine::PointerEventData&) {
  EndHold();
}

void Button::Update() {
  if (releaseEndedGesture) {
    upgradedWithHold = false;
    releaseEndedGesture = false;
  }
  if (!isHolding) return;
  timeCounter += engine::Time::deltaTime() * 60.0f;
  if (timeCounter >= timeCheckToUpgrade) {
    timeCheckToUpgrade = std::max(timeCheckToUpgrade - 4.0f, 5.0f);
    // The overshoot is dropped on purpose: a long frame never fires two repeats.
    timeCounter = 0;
    ProcessOnHoldTap(false);
    upgradedWithHold = true;
  }
}

// A hidden button never hears the release of the finger that held it; without this it would
// go on repeating by itself when it is shown again.
void Button::OnDisable() {
  if (!isHolding) return;
  EndHold();
  upgradedWithHold = false;
}

engine::Button* Button::m_Button() {
  if (!button) button = GetComponent<engine::Button>();
  return button.Get();
}

void Button::EndHold() {
  isHolding = false;
  timeCounter = 0;
  timeCheckToUpgrade = 25;
}

}  // namespace ZintGames
