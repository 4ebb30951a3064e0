#pragma once
#include "foundation/ZintBehaviour.h"
#include "platform/Ref.h"
#include "platform/ui/Image.h"

// The haptics toggle: flips the player's stored haptics setting and shows it on its icon.
class HapticButton : public ZintBehaviour {
 public:
  // The icon that shows the state.
  engine::Ref<engine::Image> image;

  // Bound in data to the toggle's click.
  void OnButtonClick();

  void OnEnable() override;
  bool WantsFrameUpdates() const override { return false; }

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("image", &HapticButton::image);
    f.Method("OnButtonClick", &HapticButton::OnButtonClick);
  }

 private:
  void Show(bool isOn);
};
