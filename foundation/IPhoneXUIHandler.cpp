/*
 * Fits a UI rectangle to the screen's safe area at start and again on each update, either by
 * insetting it or by adding the top inset to its height.
 */
#include "foundation/IPhoneXUIHandler.h"

#include "foundation/Helper.h"
#include "platform/Time.h"
#include "platform/ui/RectTransform.h"

namespace ZintGames {

namespace {

engine::ScreenInsets InsetsNow(float guessedNotch) {
  if (const auto given = engine::Screen::safeArea()) return *given;
  return {Helper::IsIPhoneX() ? guessedNotch : 0.0f, 0.0f};
}

}  // namespace

void IPhoneXUIHandler::Start() {
  Apply();
}

void IPhoneXUIHandler::Update() {
  Apply();
}

void IPhoneXUIHandler::Apply() {
  engine::RectTransform* rect = rectTransform();
  if (!rect) return;
  if (keepClear) {
    const engine::ScreenInsets insets = engine::Screen::safeArea().value_or(engine::ScreenInsets{});
    rect->SetInsets(insets.top, insets.bottom);
    return;
  }
  const engine::ScreenInsets insets = InsetsNow(SizeDifference);
  if (insets.top == grown) return;
  // Only the change is added, so repeated calls don't pile up: at 40 grown, a new inset of 70 adds
  // 30.
  rect->SetSizeDelta(rect->sizeDelta() + engine::Vector2(0, insets.top - grown));
  grown = insets.top;
}

}  // namespace ZintGames
