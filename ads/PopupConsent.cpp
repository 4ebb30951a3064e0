/*
 * Opens the consent question when it is due, passes one answer on to AnalyticsConsent and closes,
 * keeping itself the last sibling in its layer until then.
 */
#include "ads/PopupConsent.h"

#include "ads/AnalyticsConsent.h"
#include "foundation/PopupManager.h"
#include "platform/Transform.h"

using ZintGames::Popup::PopupManager;

PopupConsent* PopupConsent::Offer(const engine::TemplateRef& popupTemplate) {
  if (!AnalyticsConsent::ShouldAsk()) return nullptr;
  return PopupManager::Open<PopupConsent>(
      popupTemplate, {"PopupConsent", "consent popup", "the player is not asked"});
}

void PopupConsent::OnAccept() {
  Answer(true);
}

void PopupConsent::OnDecline() {
  Answer(false);
}

void PopupConsent::Answer(bool granted) {
  // A second tap while the popup goes away is not a second answer.
  if (answered_) return;
  // Set before Choose and Close, so that a press arriving during either is ignored.
  answered_ = true;
  AnalyticsConsent::Choose(granted);
  Close(0);
}

void PopupConsent::LateUpdate() {
  if (answered_) return;
  const engine::Transform* layer = transform().parent();
  // Reorders only when another child is last, not on every frame.
  if (layer && &layer->GetChild(layer->childCount() - 1) != &transform())
    transform().SetAsLastSibling();
}
