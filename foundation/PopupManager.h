#pragma once
#include <vector>

#include "foundation/MonoSingleton.h"
#include "foundation/PopupBase.h"
#include "platform/Action.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Transform.h"
#include "platform/ui/Image.h"

namespace ZintGames::Popup {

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

  void Show(PopupBase& popup, float delay, bool withoutAnimation);
  engine::Routine StartAnimation(engine::Ref<PopupBase> popup, float delay);
  void ShowInstantly(PopupBase& popup);

 protected:
  // Replaces the singleton's creation hook: the manager is found on the first Instance read
  // and is not moved out of its scene.
  void Awake() override {}

 private:
  void Forget(PopupBase& sender);
  void Place(PopupBase& popup);
  void KeepClear(PopupBase& popup);
};

}  // namespace ZintGames::Popup
