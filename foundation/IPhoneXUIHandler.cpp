/*
 * Adds SizeDifference to the rectangle's height once, at start; a height delta of 100 becomes 170
 * by default.
 */
#include "foundation/IPhoneXUIHandler.h"

#include "foundation/Helper.h"
#include "platform/ui/RectTransform.h"

namespace ZintGames {

void IPhoneXUIHandler::Start() {
  if (!Helper::IsIPhoneX()) return;
  if (engine::RectTransform* rect = rectTransform()) {
    rect->SetSizeDelta(rect->sizeDelta() + engine::Vector2(0, SizeDifference));
  }
}

}  // namespace ZintGames
