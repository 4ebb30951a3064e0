#pragma once
#include "platform/Action.h"
#include "platform/Component.h"
#include "platform/input/Finger.h"

namespace engine {

// Makes an object (with a collider on it or below it) tappable: a press that no UI element
// took and whose ray hits the object raises OnSelected with the finger.
class TouchSelectable : public Component {
 public:
  Action<const Finger&> OnSelected;
  bool WantsFrameUpdates() const override { return false; }
  void Select(const Finger& finger);
};

}  // namespace engine
