/*
 * Finds the middle of a shown UI object and injects pointer events there; a press keeps its point
 * so that the later lift releases at the same place.
 */
#include "app/BotFinger.h"

#include "platform/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/RectTransform.h"

bool BotFinger::CentreOf(engine::GameObject& o, engine::Vector2& out) {
  auto* rect = o.GetComponent<engine::RectTransform>();
  if (!rect || !o.activeInHierarchy()) return false;
  const auto c = rect->GetWorldCorners();
  // Corners 0 and 2 are diagonally opposite, so their mean is the centre.
  out = (engine::Vector2(c[0]) + engine::Vector2(c[2])) * 0.5f;
  return true;
}

bool BotFinger::Press(const engine::Vector2& at) {
  engine::InputSystem* input = engine::CurrentInput();
  if (!input) return false;
  input->Inject({engine::PointerPhase::Down, at, 0});
  down_ = true;
  at_ = at;
  return true;
}

bool BotFinger::Lift() {
  if (!down_) return false;
  engine::CurrentInput()->Inject({engine::PointerPhase::Up, at_, 0});
  down_ = false;
  return true;
}
