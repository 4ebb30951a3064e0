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

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("button", &TapToStartPanel::button);
    f.Field("levelLabel", &TapToStartPanel::levelLabel);
  }

  // One breath of the button, in and out.
  static constexpr float kPulseSeconds = 1.1f;
  static constexpr float kPulseScale = 1.07f;

  void OnPointerDown(engine::PointerEventData& eventData) override;
  bool WantsFrameUpdates() const override { return false; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::optional<engine::Vector3> buttonScale_;
};
