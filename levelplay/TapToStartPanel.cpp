#include "levelplay/TapToStartPanel.h"

#include "levelplay/Events.h"
#include "platform/GameObject.h"

void TapToStartPanel::OnPointerDown(engine::PointerEventData&) {
  Events::OnTapToStartAction();
  gameObject().SetActive(false);
}
