/*
 * Ties the Button on the same object to a popup template, adding the click listener on enable and
 * removing it on disable, so switching the object off and on does not stack listeners.
 */
#include "foundation/PopupButton.h"

#include "foundation/PopupManager.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"

void PopupButton::OnEnable() {
  ZintBehaviour::OnEnable();
  if (auto* button = gameObject().GetComponent<engine::Button>()) {
    button->onClick.AddListener(this, &PopupButton::Open);
  }
}

void PopupButton::OnDisable() {
  if (auto* button = gameObject().GetComponent<engine::Button>()) {
    button->onClick.RemoveListener(this, &PopupButton::Open);
  }
  ZintBehaviour::OnDisable();
}

void PopupButton::Open() {
  // The object's name goes into the opener so that a warning tells which button failed.
  ZintGames::Popup::PopupManager::Open(
      popup, {"PopupButton on " + gameObject().name, popup ? popup.name() : "popup"});
}
