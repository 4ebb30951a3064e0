#pragma once
#include "foundation/ZintBehaviour.h"
#include "platform/Template.h"

// A button that opens a popup: beside a Button, naming the popup's template, it opens the popup
// through PopupManager::Open on every click. A popup that the HUD opens and that needs nothing
// else done on opening is this one line in the HUD's template:
//   {"type": "PopupButton", "popup": "popups/PopupSettings"}
class PopupButton : public ZintBehaviour {
 public:
  engine::TemplateRef popup;

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("popup", &PopupButton::popup);
    f.Method("Open", &PopupButton::Open);
  }

  bool WantsFrameUpdates() const override { return false; }

  void Open();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
