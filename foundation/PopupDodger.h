#pragma once
#include <optional>

#include "foundation/ZintBehaviour.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace engine {
class CanvasGroup;
}

// Keeps an element that draws above the popup layer (the coin counter) off the popups on
// screen: when an open popup's panel reaches it, it rises into the band above the panel if it
// fits there below the top of the screen, and fades out otherwise; with no popup in its way it
// is back in its place. It stays active throughout, so it misses nothing it shows.
class PopupDodger : public ZintBehaviour {
 public:
  // Space kept between the element and a popup's panel, in canvas units.
  float margin = 16;
  // How near the top of the screen the element may rise, in canvas units (a phone's notch).
  float topInset = 40;

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("margin", &PopupDodger::margin);
    f.Field("topInset", &PopupDodger::topInset);
  }

  bool WantsFrameUpdates() const override { return false; }

  // Places the element for the popups open now.
  void Dodge();
  bool IsHidden() const { return hidden; }
  bool IsRaised() const { return raised; }

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  void Subscribe();

  std::optional<engine::Vector2> home;
  engine::Ref<engine::CanvasGroup> group;
  bool hidden = false;
  bool raised = false;
  bool isSubscribed = false;
};
