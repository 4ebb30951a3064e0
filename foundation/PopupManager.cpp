/*
 * Opens popups and tracks the ones not yet closed. Open asks ReadyToOpen for the manager, then
 * either Refuse destroys an unsuitable copy or Present runs its Init and passes it to Show. Show
 * lists the popup, then places and reveals it, at once or through the StartAnimation coroutine.
 * The popup's OnClose leads back to Forget, which takes it off the list.
 */
#include "foundation/PopupManager.h"

#include <algorithm>

#include "foundation/IPhoneXUIHandler.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace ZintGames::Popup {

PopupManager* PopupManager::ReadyToOpen(const engine::TemplateRef& popupTemplate,
                                        const PopupOpening& how) {
  if (!popupTemplate) {
    engine::Log::Warning(how.opener + ": no " + how.what + " template; " + how.outcome);
    return nullptr;
  }
  PopupManager* manager = Instance();
  if (!manager) {
    engine::Log::Warning(how.opener + ": no popup manager to show the " + how.what + " on; " +
                         how.outcome);
  }
  return manager;
}

void PopupManager::Refuse(engine::GameObject& made, const engine::TemplateRef& popupTemplate,
                          const PopupOpening& how, const std::type_info& wanted) {
  // A caller that asked for plain PopupBase gets the general wording; a more specific type is
  // named in the warning.
  const std::string type =
      wanted == typeid(PopupBase) ? "popup component" : engine::DemangledName(wanted);
  engine::Log::Warning(how.opener + ": the " + how.what + " template '" + popupTemplate.name() +
                       "' has no " + type + "; " + how.outcome);
  engine::DestroyImmediate(made);
}

void PopupManager::Present(PopupBase& popup, const PopupOpening& how) {
  if (how.init) {
    // Looked up by name on the popup's registered type; a type that declares no such method is
    // simply shown.
    if (auto init = engine::TypeRegistry::Global().FindMethod(popup, kInit)) init(popup);
  }
  Show(popup, how.delay, false);
}

void PopupManager::Show(PopupBase& popup, float delay, bool withoutAnimation) {
  // Listed before any delay has passed, so a popup still waiting to appear already counts as open.
  activePopups.emplace_back(&popup);
  popup.OnClose.Add(this, &PopupManager::Forget);
  if (withoutAnimation) {
    ShowInstantly(popup);
  } else {
    // Passed as a Ref because the popup may be gone by the time the delay ends.
    StartCoroutine(StartAnimation(engine::Ref<PopupBase>(&popup), delay));
  }
  // Told last, so a popup shown instantly is already placed and at full scale when listeners
  // measure it.
  OnPopupsChanged.Invoke();
}

engine::Routine PopupManager::StartAnimation(engine::Ref<PopupBase> popup, float delay) {
  if (delay > 0) co_await engine::WaitForSeconds{delay};
  if (!popup) co_return;  // closed or destroyed while it waited
  // Placing comes first: it activates the popup and moves it to the layer before OnPreInit and the
  // tweens run.
  Place(*popup);
  popup->OnPreInit();
  popup->Show(0.25f);
}

void PopupManager::ShowInstantly(PopupBase& popup) {
  Place(popup);
  popup.transform().SetLocalScale(engine::Vector3(1, 1, 1));
  popup.OnPreInit();
  popup.ShowInstantly();
}

// Active, last child of the layer in the layer's own space, at its centre.
void PopupManager::Place(PopupBase& popup) {
  popup.gameObject().SetActive(true);
  popup.transform().SetParent(parent.Get(), false);
  popup.transform().SetLocalPosition(engine::Vector3(0, 0, 0));
  KeepClear(popup);
}

// A popup's panel stays out of the notch and the home bar, while its dimming still covers the
// whole screen. A template that places its panel otherwise carries a notch handler of its own.
void PopupManager::KeepClear(PopupBase& popup) {
  engine::GameObject* content = popup.popupContent.Get();
  // With no separate panel, insetting the popup's own object would pull its dimming in as well.
  if (!content || content == &popup.gameObject()) return;
  auto* handler = content->GetComponent<IPhoneXUIHandler>();
  if (!handler) {
    handler = &content->AddComponent<IPhoneXUIHandler>();
    // Set only on a handler added here; one that the template brings keeps its own settings.
    handler->keepClear = true;
  }
  handler->Apply();
}

void PopupManager::Forget(PopupBase& sender) {
  const size_t before = activePopups.size();
  std::erase_if(activePopups, [&](const engine::Ref<PopupBase>& p) { return p.Get() == &sender; });
  // Listeners are told only when an entry really went, so a repeated call for the same popup stays
  // silent.
  if (activePopups.size() != before) OnPopupsChanged.Invoke();
}

}  // namespace ZintGames::Popup
