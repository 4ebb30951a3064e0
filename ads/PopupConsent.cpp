#include "ads/PopupConsent.h"

#include "ads/AnalyticsConsent.h"
#include "foundation/PopupManager.h"
#include "platform/Log.h"
#include "platform/Objects.h"
#include "platform/Transform.h"

using ZintGames::Popup::PopupManager;

PopupConsent* PopupConsent::Offer(const engine::TemplateRef& popupTemplate) {
  if (!AnalyticsConsent::ShouldAsk()) return nullptr;
  if (!popupTemplate) {
    engine::Log::Warning("PopupConsent: no consent popup template; the player is not asked");
    return nullptr;
  }
  PopupManager* manager = PopupManager::Instance();
  if (!manager) {
    engine::Log::Error("PopupConsent: no popup manager to ask the player on");
    return nullptr;
  }
  engine::GameObject& made = engine::Instantiate(*popupTemplate);
  auto* popup = made.GetComponent<PopupConsent>();
  if (!popup) {
    engine::Log::Error("PopupConsent: the template '" + popupTemplate.name() +
                       "' has no consent popup; the player is not asked");
    engine::Destroy(made);
    return nullptr;
  }
  manager->Show(*popup, 0, false);
  return popup;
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
  answered_ = true;
  AnalyticsConsent::Choose(granted);
  Close(0);
}

void PopupConsent::LateUpdate() {
  if (answered_) return;
  const engine::Transform* layer = transform().parent();
  if (layer && &layer->GetChild(layer->childCount() - 1) != &transform())
    transform().SetAsLastSibling();
}
