#pragma once
#include "levelplay/AdButton.h"
#include "platform/Math.h"

// The boom tool's HUD button: a granted press (the free first use, or straight after each
// video) enters the level controller's boom mode. It offers nothing while no ball is in play or
// the level is not in play. A second press while the boom waits for its ball calls the boom
// off, and a boom that ends before its ball was chosen gives its use back.
class BoomButton : public AdButton {
 public:
  template <class F>
  static void Fields(F& f) {
    AdButton::Fields(f);
  }

  void ButtonClick() override;
  void OnWatchVideo() override;
  void OnButtonClick() override;

 protected:
  void OnEnable() override;

 private:
  // How the boom in progress was paid for, until its ball is chosen.
  enum class Use { None, Free, Paid };

  void OnBoomCancelled(bool ballChosen);
  void OnBallChosen(engine::Vector3 position);

  Use pending = Use::None;
  // Set by the press for the use it takes, read when that use enters boom mode.
  bool pressWasFree = false;
  bool isRegistered = false;
};
