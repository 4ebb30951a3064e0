#pragma once
#include "foundation/PopupBase.h"

// A challenge attempt paused from the HUD: the countdown stands still while it is open (as under
// every popup); RESUME goes back to the attempt, GIVE UP leaves it for the normal level.
class PopupPauseChallenge : public ZintGames::Popup::PopupBase {
 public:
  template <class F>
  static void Fields(F& f) {
    ZintGames::Popup::PopupBase::Fields(f);
    f.Method("OnResumeButtonClick", &PopupPauseChallenge::OnResumeButtonClick);
    f.Method("OnGiveUpButtonClick", &PopupPauseChallenge::OnGiveUpButtonClick);
  }

  bool WantsFrameUpdates() const override { return false; }

  void OnResumeButtonClick();
  void OnGiveUpButtonClick();
};
