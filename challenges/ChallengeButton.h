#pragma once
#include "foundation/ZintBehaviour.h"

// The HUD's way to the challenge list. The challenge manager sits in the managers' scene, out of
// the HUD's reach, so the button's press comes here. The button is put away during a challenge:
// starting another one from the list would leave the running countdown to time out the new
// attempt during its lead-in.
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
