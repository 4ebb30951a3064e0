/*
 * Turns pointer events into clicks and tints. The pointer handlers keep two flags, pressed and
 * inside, and UpdateTransition picks the tint from them, the button's own flag and what the canvas
 * groups above allow. Clicks take a separate path through Press, which code can also call directly
 * and which does not look at the two flags.
 */
#include "platform/ui/Button.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace engine {

void Button::Awake() {
  if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
  // A binding that cannot work is reported when the button is made, not at the first tap.
  for (const PersistentCall& call : onClick.persistentCalls()) {
    const std::string problem = UiEvent::Check(call);
    if (!problem.empty()) {
      Log::Error("Button '" + transform().Path() + "': the click call '" + call.method +
                 "' cannot be made: " + problem);
    }
  }
}

void Button::OnEnable() {
  UpdateTransition(GroupStateOf(gameObject()).interactable);
}

void Button::OnDisable() {
  // Cleared so that a button disabled while held does not come back in its pressed colour.
  pressed_ = false;
  inside_ = false;
  if (Graphic* g = targetGraphic_.Get(); g && transition == ButtonTransition::ColorTint)
    g->SetTint(Colors::White);
}

void Button::SetInteractable(bool v) {
  if (interactable_ == v) return;
  interactable_ = v;
  UpdateTransition(GroupStateOf(gameObject()).interactable);
}

bool Button::IsInteractable() const {
  return interactable_ && GroupStateOf(gameObject()).interactable;
}

void Button::SetTargetGraphic(Graphic* g) {
  // The old graphic would otherwise keep its last tint, such as the half-transparent disabled one.
  if (Graphic* old = targetGraphic_.Get(); old && old != g) old->SetTint(Colors::White);
  targetGraphic_ = g;
  UpdateTransition(GroupStateOf(gameObject()).interactable);
}

void Button::UpdateTransition(bool groupsAllow) {
  if (transition != ButtonTransition::ColorTint) return;
  // A button made in code may get its face after itself.
  if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
  Graphic* g = targetGraphic_.Get();
  if (!g) return;
  // Tested before the press, so a button switched off while held shows disabledColor at once.
  if (!interactable_ || !groupsAllow) {
    g->SetTint(disabledColor);
  } else if (pressed_ && inside_) {
    g->SetTint(pressedColor);
  } else {
    g->SetTint(normalColor);
  }
}

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  OnAnyClick.get().Invoke(*this);
  onClick.Invoke("Button '" + transform().Path() + "'");
}

void Button::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  inside_ = true;
  // IsInteractable has just checked the groups, so passing true saves a second walk up the
  // hierarchy.
  UpdateTransition(true);
}

void Button::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  UpdateTransition(GroupStateOf(gameObject()).interactable);
}

void Button::OnPointerClick(PointerEventData&) {
  Press();
}

void Button::OnPointerEnter(PointerEventData&) {
  inside_ = true;
  UpdateTransition(GroupStateOf(gameObject()).interactable);
}

void Button::OnPointerExit(PointerEventData&) {
  // pressed_ stays set, so sliding back in while still holding shows pressedColor again.
  inside_ = false;
  UpdateTransition(GroupStateOf(gameObject()).interactable);
}

}  // namespace engine
