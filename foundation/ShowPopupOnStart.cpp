/*
 * Creates a popup from its template at start and hands it to the popup manager with the configured
 * delay and its animation on. If the template or manager is absent, it warns before anything is
 * created.
 */
#include "foundation/ShowPopupOnStart.h"

#include "foundation/PopupManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace ZintGames::Examples {

void ShowPopupOnStart::Start() {
  auto* manager = Popup::PopupManager::Instance();
  if (!popup || !manager) {
    engine::Log::Warning("ShowPopupOnStart on " + gameObject().name +
                         " has no popup template or no popup manager to show it");
    return;
  }
  engine::GameObject& o = engine::Instantiate(*popup);
  if (auto* p = o.GetComponent<Popup::PopupBase>()) {
    manager->Show(*p, delay, false);
  } else {
    engine::Log::Warning("The template " + popup.name() + " holds no popup");
    // The manager never received this object, so it is removed here instead of being left in the
    // scene.
    engine::Destroy(o);
  }
}

}  // namespace ZintGames::Examples
