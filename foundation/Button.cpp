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

void Button::OnPointerDown(engine::PointerEventData&) {
  isHolding = true;
}

void Button::OnPointerClick(engine::PointerEventData&) {}

void Button::OnPointerUp(engine::PointerEventData&) {
  EndHold();
}

void Button::OnPointerExit(engine::PointerEventData&) {
  EndHold();
}

void Button::Update() {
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
  if (isHolding) EndHold();
}

engine::Button* Button::m_Button() {
  if (!button) button = GetComponent<engine::Button>();
  return button.Get();
}

void Button::EndHold() {
  isHolding = false;
  timeCounter = 0;
  timeCheckToUpgrade = 25;
  upgradedWithHold = false;
}

}  // namespace ZintGames
