#pragma once
#include <string>

#include "foundation/ZintBehaviour.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

class UserDataManager;

// A toggle of one of the player's stored on/off settings: a click flips it, and its icon
// shows it in the toggle's colour when on and grey when off, with the word ON or OFF on a badge
// of the same colour beside it (a colour alone does not say which is which). Each setting says
// how it is read, written and applied.
class SettingToggle : public ZintBehaviour {
 public:
  // The icon that shows the state.
  engine::Ref<engine::Image> image;
  // The state in words, and the badge behind them; both optional.
  engine::Ref<engine::Label> stateLabel;
  engine::Ref<engine::Image> stateBadge;

  // Bound in data to the toggle's click.
  void OnButtonClick();

  void OnEnable() override;
  bool WantsFrameUpdates() const override { return false; }

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("image", &SettingToggle::image);
    f.Field("stateLabel", &SettingToggle::stateLabel);
    f.Field("stateBadge", &SettingToggle::stateBadge);
    f.Method("OnButtonClick", &SettingToggle::OnButtonClick);
  }

 protected:
  virtual bool IsOn(const UserDataManager& data) const = 0;
  virtual void SetOn(UserDataManager& data, bool isOn) const = 0;
  // Hands the state to what it switches.
  virtual void Apply(bool isOn) const = 0;
  virtual engine::Color OnColour() const = 0;

 private:
  UserDataManager* PlayerData() const;
  void Show(bool isOn);
};
