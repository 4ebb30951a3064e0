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

  // Bound to the close button.
  void OnSettingsClosed();
};
