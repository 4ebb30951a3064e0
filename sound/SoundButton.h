#pragma once
#include "foundation/ZintBehaviour.h"
#include "platform/Ref.h"
#include "platform/ui/Image.h"

// The sound toggle: flips the player's stored sound setting, shows it on its icon and hands it
// to the sound manager.
class SoundButton : public ZintBehaviour {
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
    f.Field("image", &SoundButton::image);
    f.Method("OnButtonClick", &SoundButton::OnButtonClick);
  }

 private:
  void Show(bool isOn);
};
