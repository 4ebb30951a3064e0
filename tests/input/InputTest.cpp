/*
 * Checks how a tap is routed between the UI and the objects in the world. SetUp builds one scene
 * with a camera, a selectable box and a button, and the tests tell who got a press from the click
 * count and the fingers the listener kept. Each Tap is followed by a Step before its result is
 * checked.
 */
#include <gtest/gtest.h>

#include "platform/input/InputSystem.h"
#include "platform/input/TouchSelectable.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

namespace {

// Keeps a copy of each finger it is handed, in order, so a test can count the selections as well
// as look into them.
class Listener : public engine::Component {
 public:
  void OnSelected(const engine::Finger& f) { fingers.push_back(f); }
  std::vector<engine::Finger> fingers;
};

// A box in front of the camera, and a UI button over the top half of the screen.
class InputTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::RegisterUiTypes();
    engine::RegisterInputTypes();
    TestWorld::SetUp();
    engine::InstallPhysics(*engine);
    engine::InstallUi(*engine);
    input = &engine::InstallInput(*engine, nullptr);

    engine::GameObject& cam = Make("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetLocalPosition({0, 0, -10});
    cam.AddComponent<engine::Camera>();

    engine::GameObject& box = Make("Box");
    box.transform().SetLocalScale({20, 20, 1});
    box.AddComponent<engine::BoxCollider>();
    selectable = &box.AddComponent<engine::TouchSelectable>();
    listener = &Make("Listener").AddComponent<Listener>();
    selectable->OnSelected.Add(listener, &Listener::OnSelected);

    engine::GameObject& canvas = Make("Canvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& button = Make("Button", &canvas.transform());
    auto& rect = button.AddComponent<engine::RectTransform>();
    // With no size delta the button fills its anchors exactly: full width and y from 0.5 to 1.
    // Screen y grows upwards, so a tap at y 800 hits it and one at y 200 falls below.
    rect.SetAnchorMin({0, 0.5f});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    button.AddComponent<engine::Image>();
    // The local `button` is the object and hides the member, hence `this->`.
    this->button = &button.AddComponent<engine::Button>();
    Step(2);
  }

  engine::InputSystem* input = nullptr;
  engine::TouchSelectable* selectable = nullptr;
  Listener* listener = nullptr;
  engine::Button* button = nullptr;
};

TEST_F(InputTest, ThePressGoesToTheUiFirstAndOtherwiseToTheObjectUnderIt) {
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  input->Tap({270, 800});  // on the button
  Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(listener->fingers.empty());

  input->Tap({270, 200}, 3);  // below it, over the box
  Step();
  // Ends the test if nothing arrived, before fingers[0] is read from an empty vector.
  ASSERT_EQ(listener->fingers.size(), 1u);
  EXPECT_EQ(listener->fingers[0].index, 3);
  EXPECT_EQ(listener->fingers[0].screenPosition, engine::Vector2(270, 200));
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, ADisabledSelectableOrAMissIsIgnored) {
  selectable->SetEnabled(false);
  input->Tap({270, 200});
  Step();
  EXPECT_TRUE(listener->fingers.empty());
  // Enabled again so that the turned camera is the only change left that can stop the second
  // press.
  selectable->SetEnabled(true);
  engine->FindByPath("Main Camera")->transform().SetLocalEulerAngles({0, 180, 0});  // looks away
  input->Tap({270, 200});
  Step();
  EXPECT_TRUE(listener->fingers.empty());
}

}  // namespace
