#pragma once
#include "levelplay/AdButton.h"

// The boom tool's HUD button: a granted press (the free first use, or straight after each
// video) enters the level controller's boom mode. It offers nothing while no ball is in play.
class BoomButton : public AdButton {
 public:
  template <class F>
  static void Fields(F& f) {
    AdButton::Fields(f);
  }

  void ButtonClick() override;
  void OnWatchVideo() override;
  void OnButtonClick() override;
};
