#pragma once
#include "foundation/ZintBehaviour.h"

// The HUD's pause of a challenge attempt: shown only while a challenge is played, it opens the
// pause popup, from which the player resumes or gives up. The challenge manager, which holds
// the popup's template, is built on level play, so the press goes through the controller's
// challenge hooks.
class ChallengePauseButton : public ZintBehaviour {
 public:
  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Method("OpenPausePopup", &ChallengePauseButton::OpenPausePopup);
  }

  bool WantsFrameUpdates() const override { return false; }

  void OpenPausePopup();

 protected:
  void OnEnable() override;

 private:
  void OnModeChange();
  bool isRegistered = false;
};
