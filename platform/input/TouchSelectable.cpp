/*
 * Passes a press on to listeners while the component is active and enabled.
 */
#include "platform/input/TouchSelectable.h"

namespace engine {

void TouchSelectable::Select(const Finger& finger) {
  if (isActiveAndEnabled()) OnSelected.Invoke(finger);
}

}  // namespace engine
