/*
 * Turns a tap on a UI object into injected pointer events, one frame for the press and one for the
 * release.
 */
#include "platform/input/InputSystem.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

namespace testing_support {

engine::Vector2 TestWorld::CentreOf(const engine::GameObject& o) {
  const auto corners = o.GetComponent<engine::RectTransform>()->GetWorldCorners();
  // Corners 0 and 2 are taken as diagonal, so their average is the centre.
  return (engine::Vector2(corners[0]) + engine::Vector2(corners[2])) * 0.5f;
}

void TestWorld::Tap(const engine::GameObject& o, const std::function<void()>& beforeRelease) {
  engine::InputSystem* input = engine::CurrentInput();
  ASSERT_NE(input, nullptr) << "a tap goes through the input system, which is not installed";
  // Computed once, so the release lands on the same point even if beforeRelease moves the object.
  const engine::Vector2 at = CentreOf(o);
  input->Inject({engine::PointerPhase::Down, at, 0});
  Step();
  if (beforeRelease) beforeRelease();
  input->Inject({engine::PointerPhase::Up, at, 0});
  Step();
}

void TestWorld::Tap(const std::string& path) {
  engine::GameObject* o = engine->FindByPath(path);
  ASSERT_NE(o, nullptr) << path;
  Tap(*o);
}

}  // namespace testing_support
