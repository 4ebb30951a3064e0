#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "foundation/MonoSingleton.h"
#include "foundation/PopupBase.h"
#include "platform/Action.h"
#include "platform/GameObject.h"
#include "platform/Objects.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Template.h"
#include "platform/Transform.h"
#include "platform/ui/Image.h"

namespace ZintGames::Popup {

// Who opens a popup and what it is, in the words of the line that reports one that cannot
// open: "{opener}: no {what} template; {outcome}".
struct PopupOpening {
  std::string opener;               // "LevelManager"
  std::string what;                 // "settings popup"
  std::string outcome = "skipped";  // what happens instead: "the market stays closed"
  // Runs the popup's "Init" (when its type declares one) after `setup`; off for a popup
  // that its setup fills in another way.
  bool init = true;
  float delay = 0;
};

// Lives on the popup layer and places every popup shown as its last child, so each new popup
// draws above the ones already open, with its panel clear of the screen's notch and home bar
// (IPhoneXUIHandler). It keeps the popups shown and not yet closed.
class PopupManager : public MonoSingleton<PopupManager> {
 public:
  // The popup layer.
  engine::Ref<engine::Transform> parent;
  engine::Ref<engine::Image> blurImage;
  engine::Ref<engine::Image> darkBackground;
  // In the order of showing.
  std::vector<engine::Ref<PopupBase>> activePopups;
  // Told after a popup joins or leaves `activePopups`: what sits under the popups (the HUD's
  // buttons, a challenge's countdown) stands still while any is open.
  engine::Action<> OnPopupsChanged;

  bool WantsFrameUpdates() const override { return false; }

  template <class F>
  static void Fields(F& f) {
    MonoSingleton<PopupManager>::Fields(f);
    f.Field("parent", &PopupManager::parent);
    f.Field("blurImage", &PopupManager::blurImage);
    f.Field("darkBackground", &PopupManager::darkBackground);
  }

  // The way every popup opens: makes a copy of `popupTemplate`, lets `setup` fill it in (its
  // own set-up, callbacks it needs before it shows), runs its "Init" and shows it. Null, with a
  // warning, when there is no template, the template holds no T or there is no popup manager;
  // nothing of the copy is left then. Callers subscribe to what the popup tells after it shows
  // on the popup returned.
  template <class T = PopupBase>
  static T* Open(const engine::TemplateRef& popupTemplate, const PopupOpening& how,
                 const std::type_identity_t<std::function<void(T&)>>& setup = {}) {
    PopupManager* manager = ReadyToOpen(popupTemplate, how);
    if (!manager) return nullptr;
    engine::GameObject& made = engine::Instantiate(*popupTemplate);
    T* popup = made.GetComponent<T>();
    if (!popup) {
      Refuse(made, popupTemplate, how, typeid(T));
      return nullptr;
    }
    if (setup) setup(*popup);
    manager->Present(*popup, how);
    return popup;
  }
  static constexpr const char* kInit = "Init";

  void Show(PopupBase& popup, float delay, bool withoutAnimation);
  engine::Routine StartAnimation(engine::Ref<PopupBase> popup, float delay);
  void ShowInstantly(PopupBase& popup);

 protected:
  // Replaces the singleton's creation hook: the manager is found on the first Instance read
  // and is not moved out of its scene.
  void Awake() override {}

 private:
  // The manager, or null with the warning when the popup cannot be opened.
  static PopupManager* ReadyToOpen(const engine::TemplateRef& popupTemplate,
                                   const PopupOpening& how);
  static void Refuse(engine::GameObject& made, const engine::TemplateRef& popupTemplate,
                     const PopupOpening& how, const std::type_info& wanted);
  void Present(PopupBase& popup, const PopupOpening& how);
  void Forget(PopupBase& sender);
  void Place(PopupBase& popup);
  void KeepClear(PopupBase& popup);
};

}  // namespace ZintGames::Popup
