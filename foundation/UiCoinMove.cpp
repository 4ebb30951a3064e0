/*
 * Animates one coin through a chain of tweens. Activate records the starting position and grows
 * the coin, so it must run before MoveToTarget, which begins the dip. The dip's completion calls
 * MovePath2 for the flight, and the flight's completion calls OnCompleteMove, which runs the
 * callback and destroys the coin. The tweens name these steps as strings, which must match the
 * names registered in Fields.
 */
#include "foundation/UiCoinMove.h"

#include <vector>

#include "foundation/HapticManager.h"
#include "platform/Engine.h"
#include "platform/tween/NamedTween.h"
#include "platform/ui/Canvas.h"

float UiCoinMove::UnitInPixels(const engine::Component& canvasChild) {
  engine::Canvas* canvas = canvasChild.gameObject().GetComponentInParent<engine::Canvas>();
  const float scale = canvas ? canvas->rootCanvas().scaleFactor() : 1.0f;
  // A root canvas scale factor of 2 gives 150 * 2 = 300 pixels per unit; without a canvas the
  // result is 150.
  return kCanvasUnitsPerUnit * scale;
}

void UiCoinMove::Activate() {
  originPos = transform().position();
  transform().SetLocalScale(engine::Vector3(0.1f, 0.1f, 0));
  gameObject().SetActive(true);
  engine::NamedTweenArgs grow;
  grow.scale = engine::Vector3(1, 1, 1);
  grow.time = 0.25f;
  grow.islocal = true;
  grow.easetype = engine::EaseType::OutBack;
  engine::NamedTween::ScaleTo(gameObject(), grow);
}

void UiCoinMove::MoveToTarget(engine::Vector3 target) {
  targetPos = target;
  Move();
}

void UiCoinMove::Move() {
  const float unit = UnitInPixels(*this);
  // Screen y grows upwards, so the dip is a step down and to the left.
  const engine::Vector3 dip = originPos + engine::Vector3(-0.4f, -1.2f, 0) * unit;
  engine::NamedTweenArgs leg;
  leg.path = {originPos, dip};
  leg.movetopath = true;
  leg.easetype = engine::EaseType::OutSine;
  // As long as the growth in Activate, so a coin sent off right after activation reaches full size
  // before it dips.
  leg.delay = 0.25f;
  leg.time = 0.15f;
  leg.oncomplete = "MovePath2";
  engine::NamedTween::MoveTo(gameObject(), leg);
}

void UiCoinMove::MovePath2() {
  engine::NamedTweenArgs leg;
  leg.path = {transform().position(), targetPos};
  leg.movetopath = true;
  leg.easetype = engine::EaseType::InSine;
  leg.delay = 0;
  leg.time = 0.4f;
  leg.oncomplete = "OnCompleteMove";
  engine::NamedTween::MoveTo(gameObject(), leg);

  engine::NamedTweenArgs shrink;
  shrink.scale = engine::Vector3(0.3f);
  shrink.easetype = engine::EaseType::Linear;
  shrink.delay = 0.1f;
  shrink.time = 0.4f;
  engine::NamedTween::ScaleTo(gameObject(), shrink);
}

void UiCoinMove::OnCompleteMove() {
  ZintGames::Haptic::HapticManager::Haptic(ZintGames::Haptic::HapticTypes::LightImpact);
  // Taken out first: the landing may start the next burst, whose callback must survive.
  if (OnComplete) {
    const std::function<void()> landed = std::move(OnComplete);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly before the
    // callback can assign a new one.
    OnComplete = nullptr;
    landed();
  }
  engine::Destroy(gameObject());
}
