#pragma once
#include "foundation/ZintBehaviour.h"

// The HUD's way to the challenge list. The challenge catalogue is built on level play, so the
// press goes through the controller's challenge hooks, which the game's wiring fills in. The
// button is put away during a challenge: starting another one from the list would leave the
// running countdown to time out the new attempt during its lead-in.
class ChallengeButton : public ZintBehaviour {
 public:
  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Method("OpenChallengePopup", &ChallengeButton::OpenChallengePopup);
  }

  bool WantsFrameUpdates() const override { return false; }

  void OpenChallengePopup();

 protected:
  void OnEnable() override;

 private:
  void OnModeChange();
  bool isRegistered = false;
};
