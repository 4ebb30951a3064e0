#pragma once
#include "levelplay/AdButton.h"

// The shake tool's HUD button: a granted press shakes the pod. After a video the button turns
// ready and the shake comes with the next press.
class ShakeButton : public AdButton {
 public:
  template <class F>
  static void Fields(F& f) {
    AdButton::Fields(f);
  }

  void OnWatchVideo() override;
  void OnButtonClick() override;
};
