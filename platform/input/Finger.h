#pragma once
#include "platform/Math.h"

namespace engine {

// One touch or the mouse: -1 is the mouse, 0 and up are touch fingers.
struct Finger {
  int index = -1;
  Vector2 screenPosition{0, 0};  // pixels, origin bottom-left
  double startTime = 0;          // unscaled time of the press
};

}  // namespace engine
