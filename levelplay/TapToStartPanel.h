#pragma once
#include <optional>

#include "foundation/ZintBehaviour.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/ui/PointerHandlers.h"

namespace engine {
class Label;
}

// Covers the screen while a built level waits; a press starts play and hides the panel. While
// it waits, its button names the level about to be played and breathes, so the screen reads
// as waiting for a tap and not as stuck.
class TapToStartPanel : public ZintBehaviour, public engine::IPointerDownHandler {
 public:
  // The button that pulses; the panel as a whole takes the press.
  engine::Ref<engine::GameObject> button;
  // Shows "LEVEL N" for the level the press starts.
  engine::Ref<engine::Label> levelLabel;
  // "TAP TO START", or "TAP TO REPLAY" for a won level played again.
  engine::Ref<engine::Label> captionLabel;
  // Opens the level select, once there is a won level to play again.
  engine::Ref<engine::GameObject> levelsButton;

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("button", &TapToStartPanel::button);
    f.Field("levelLabel", &TapToStartPanel::levelLabel);
    f.Field("captionLabel", &TapToStartPanel::captionLabel);
    f.Field("levelsButton", &TapToStartPanel::levelsButton);
  }

  // One breath of the button, in and out.
  static constexpr float kPulseSeconds = 1.1f;
  static constexpr float kPulseScale = 1.07f;

  void OnPointerDown(engine::PointerEventData& eventData) override;
  // Names the level built now (after a replay was chosen under it, too).
  void ShowLevel();
  bool WantsFrameUpdates() const override { return false; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void StartPulse();

  std::optional<engine::Vector3> buttonScale_;
};
