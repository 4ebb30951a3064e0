#include "foundation/Helper.h"

#include "platform/Time.h"

namespace ZintGames {

bool Helper::IsIPhoneX() {
  const int width = engine::Screen::width();
  // A window minimised to nothing has no shape to judge.
  if (width <= 0) return false;
  return static_cast<float>(engine::Screen::height()) / static_cast<float>(width) > 1.8f;
}

}  // namespace ZintGames
