/*
 * Hands the popup template to PopupManager at Start, with the delay and a text naming this object.
 */
#include "foundation/ShowPopupOnStart.h"

#include "foundation/PopupManager.h"
#include "platform/GameObject.h"

namespace ZintGames::Examples {

void ShowPopupOnStart::Start() {
  Popup::PopupOpening opening{"ShowPopupOnStart on " + gameObject().name, "popup"};
  opening.delay = delay;
  Popup::PopupManager::Open(popup, opening);
}

}  // namespace ZintGames::Examples
