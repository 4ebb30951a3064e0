#pragma once
#include "foundation/ZintBehaviour.h"
#include "platform/ui/PointerHandlers.h"

// Covers the screen while a built level waits; a press starts play and hides the panel.
class TapToStartPanel : public ZintBehaviour, public engine::IPointerDownHandler {
 public:
  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
  }

  void OnPointerDown(engine::PointerEventData& eventData) override;
  bool WantsFrameUpdates() const override { return false; }
};
