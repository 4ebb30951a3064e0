#pragma once
#include <optional>

#include "levelplay/AdButton.h"
#include "platform/Math.h"

// The shake tool's HUD button: a granted press shakes the pod. After a video the button turns
// ready and the shake comes with the next press; until then the button pulses, so the player
// sees the shake waiting.
class ShakeButton : public AdButton {
 public:
  template <class F>
  static void Fields(F& f) {
    AdButton::Fields(f);
  }

  void OnWatchVideo() override;
  void OnButtonClick() override;
  bool IsPulsing() const { return pulsing; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void StartPulse();
  void StopPulse();

  std::optional<engine::Vector3> authoredScale;
  bool pulsing = false;
};
