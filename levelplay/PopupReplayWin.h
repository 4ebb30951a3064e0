#pragma once
#include "foundation/PopupBase.h"
#include "platform/Ref.h"

namespace engine {
class Label;
}

// The end of a won level played again: its number done once more, and the way back to the
// stored level. It pays nothing and stores nothing.
class PopupReplayWin : public ZintGames::Popup::PopupBase {
 public:
  engine::Ref<engine::Label> levelText;

  template <class F>
  static void Fields(F& f) {
    ZintGames::Popup::PopupBase::Fields(f);
    f.Field("levelText", &PopupReplayWin::levelText);
    f.Method("OnContinueClick", &PopupReplayWin::OnContinueClick);
  }

  bool WantsFrameUpdates() const override { return false; }

  // Closes and goes back to the stored level.
  void OnContinueClick();

 protected:
  void OnEnable() override;
};
