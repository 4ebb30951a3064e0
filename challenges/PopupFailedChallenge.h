#pragma once
#include "foundation/PopupBase.h"

// The countdown ran out: a retry of the same level after a rewarded video, or giving up back to
// normal play. Each opening reports the failed challenge.
class PopupFailedChallenge : public ZintGames::Popup::PopupBase {
 public:
  template <class F>
  static void Fields(F& f) {
    ZintGames::Popup::PopupBase::Fields(f);
    f.Method("RetryButtonClick", &PopupFailedChallenge::RetryButtonClick);
    f.Method("GiveUpButtonClick", &PopupFailedChallenge::GiveUpButtonClick);
  }

  bool WantsFrameUpdates() const override { return false; }

  void RetryButtonClick();
  void GiveUpButtonClick();

 protected:
  void OnEnable() override;
};
