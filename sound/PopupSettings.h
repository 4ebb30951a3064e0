#pragma once
#include "foundation/PopupBase.h"

// The settings window; its controls are laid out in its template: the sound toggle of this
// folder and the haptics toggle of the foundation.
class PopupSettings : public ZintGames::Popup::PopupBase {
 public:
  template <class F>
  static void Fields(F& f) {
    PopupBase::Fields(f);
    f.Method("OnSettingsClosed", &PopupSettings::OnSettingsClosed);
  }

  PopupSettings() { animatesOnRealTime = true; }

  // Bound to the close button.
  void OnSettingsClosed();

 protected:
  // Play stands still while the settings are open, as behind a pause menu: a pile does not
  // settle, a countdown does not run and nothing falls out unseen.
  void OnEnable() override;
  void OnDisable() override;
};
