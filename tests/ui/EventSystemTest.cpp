/*
 * Drives the UI event system with pointer presses, moves and releases, then checks buttons and the
 * click calls that scene data binds to them. Recorder and DownOnly components write what they
 * receive to the shared Events() log, which the tests compare with the expected order. The
 * fixtures build on each other: EventSystemTest makes a canvas and press targets, ButtonTest adds
 * buttons and taps, and BoundButtonTest adds scene loading and the ClickProbe type that the data
 * names. A press and its release must use the same pointer number, and the log is cleared before
 * each test and wherever a test starts a new sequence.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Objects.h"
#include "platform/Register.h"
#include "platform/SceneBuilder.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/UiWorld.h"

namespace {

using namespace engine;

// One log for the whole process, because the handlers are components with no link to the fixture.
// It outlives each test, which is why SetUp clears it.
std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

// Writes every pointer event it receives as "object:event".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
 public:
  bool WantsFrameUpdates() const override { return false; }
  void OnPointerDown(PointerEventData&) override { Add("down"); }
  void OnPointerUp(PointerEventData&) override { Add("up"); }
  void OnPointerClick(PointerEventData&) override { Add("click"); }
  void OnPointerEnter(PointerEventData&) override { Add("enter"); }
  void OnPointerExit(PointerEventData&) override { Add("exit"); }

 private:
  // The object's name comes first, so one log can tell apart the events of several objects.
  void Add(const std::string& what) { Events().push_back(gameObject().name + ":" + what); }
};

// Only takes presses.
class DownOnly : public Component, public IPointerDownHandler {
 public:
  // Pointer events reach the component without frame updates, so it declines them.
  bool WantsFrameUpdates() const override { return false; }
  void OnPointerDown(PointerEventData&) override {
    Events().push_back(gameObject().name + ":down");
  }
};

class EventSystemTest : public ui_testing::UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    // Drops what an earlier test left in the static log.
    Events().clear();
    // Read once, after the base set-up. The tests that call Boot again do not use this pointer
    // afterwards.
    events = EventSystem::current();
    ASSERT_NE(events, nullptr);
    MakeCanvas();
  }
  // An image (a press target) of `size` canvas units centred at `centre` canvas units from
  // the canvas's centre.
  GameObject& Target(const std::string& name, Transform& parent, Vector2 centre, Vector2 size,
                     bool record = true) {
    // The Image is what a press can hit; the Recorder is what handles it. With `record` false the
    // object can be hit but handles nothing itself, so events go on to its parents.
    RectTransform& r = MakeBox(name, parent, centre, size);
    r.gameObject().AddComponent<Image>();
    if (record) r.gameObject().AddComponent<Recorder>();
    return r.gameObject();
  }
  // Screen pixels of a point given in canvas units from the canvas centre (scale 0.5).
  static Vector2 At(Vector2 canvasUnits) { return Vector2(270, 480) + canvasUnits * 0.5f; }

  EventSystem* events = nullptr;
};

TEST_F(EventSystemTest, TheTopmostElementTakesThePress) {
  Target("Back", canvas->transform(), {0, 0}, {400, 400});
  Target("Front", canvas->transform(), {100, 0}, {400, 400});  // a later sibling draws above
  // Back spans x from -200 to 200 and Front from -100 to 300, so 50 lies in both and -150 in Back
  // alone. A press with no move before it still sends the enter first.
  EXPECT_TRUE(events->PointerDown(At({50, 0}), 0));
  EXPECT_EQ(Events(), (std::vector<std::string>{"Front:enter", "Front:down"}));
  events->PointerUp(At({50, 0}), 0);
  Events().clear();
  // Outside the front element the one below takes it; outside both, nothing does.
  EXPECT_TRUE(events->PointerDown(At({-150, 0}), 0));
  EXPECT_EQ(Events().back(), "Back:down");
  events->PointerUp(At({-150, 0}), 0);
  // The result tells whether the press hit anything. The point is above both images but still on
  // the screen, at pixel (270, 880).
  EXPECT_FALSE(events->PointerDown(At({0, 800}), 0));
  EXPECT_EQ(events->RaycastTop(At({0, 800})), nullptr);
}

TEST_F(EventSystemTest, AHigherSortingOrderCanvasIsAbove) {
  Canvas& popups = MakeCanvas("Popups", 10);
  // Made first in the hierarchy, but sorted above the main canvas.
  popups.transform().SetSiblingIndex(0);
  Target("Main", canvas->transform(), {0, 0}, {400, 400});
  Target("Popup", popups.transform(), {0, 0}, {400, 400});
  EXPECT_EQ(events->RaycastTop(At({0, 0}))->name, "Popup");
  // A plain field: the next raycast must follow the new order at once, with no frame or rebuild
  // between.
  popups.sortingOrder = -1;
  EXPECT_EQ(events->RaycastTop(At({0, 0}))->name, "Main");
}

TEST_F(EventSystemTest, WhatCannotBeHitLetsThePressThrough) {
  Target("Back", canvas->transform(), {0, 0}, {400, 400});
  GameObject& front = Target("Front", canvas->transform(), {0, 0}, {400, 400});
  // A way to make Front impossible to hit, and the way to undo it.
  struct Case {
    const char* name;
    std::function<void()> hide;
    std::function<void()> restore;
  };
  CanvasGroup& group = front.AddComponent<CanvasGroup>();
  Image& image = *front.GetComponent<Image>();
  const std::vector<Case> cases = {
      {"group that does not block", [&] { group.SetBlocksRaycasts(false); },
       [&] { group.SetBlocksRaycasts(true); }},
      {"inactive object", [&] { front.SetActive(false); }, [&] { front.SetActive(true); }},
      {"disabled image", [&] { image.SetEnabled(false); }, [&] { image.SetEnabled(true); }},
      {"not a raycast target", [&] { image.SetRaycastTarget(false); },
       [&] { image.SetRaycastTarget(true); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Also proves that the case before restored Front, so that each case tests its own change
    // alone.
    ASSERT_EQ(events->RaycastTop(At({0, 0}))->name, "Front");
    k.hide();
    EXPECT_EQ(events->RaycastTop(At({0, 0}))->name, "Back");
    k.restore();
  }
  // A faded group still blocks: alpha is only a look.
  group.SetAlpha(0);
  EXPECT_EQ(events->RaycastTop(At({0, 0}))->name, "Front");
}

TEST_F(EventSystemTest, EventsGoToTheNearestHandlerUpTheHierarchy) {
  GameObject& button = Target("Button", canvas->transform(), {0, 0}, {300, 100});
  // Made without a Recorder, so that DownOnly is the icon's one handler. The enter, which it does
  // not handle, climbs to the button.
  GameObject& icon = Target("Icon", button.transform(), {0, 0}, {60, 60}, false);
  icon.AddComponent<DownOnly>();
  events->PointerDown(At({0, 0}), 0);
  events->PointerUp(At({0, 0}), 0);
  // The icon takes the press itself, so the release and the click, which only the button
  // handles, reach no one.
  EXPECT_EQ(Events(), (std::vector<std::string>{"Button:enter", "Icon:down", "Button:exit"}));
  Events().clear();
  // A disabled component no longer counts as a handler, so the same press now climbs to the
  // button, which then receives the release and the click as well.
  icon.GetComponent<DownOnly>()->SetEnabled(false);
  events->PointerDown(At({0, 0}), 0);
  events->PointerUp(At({0, 0}), 0);
  EXPECT_EQ(Events(), (std::vector<std::string>{"Button:enter", "Button:down", "Button:up",
                                                "Button:click", "Button:exit"}));
}

TEST_F(EventSystemTest, PressReleaseAndLeaveSequences) {
  // A covers x from -350 to -50 and B from 50 to 350. A step at 0 is therefore in the gap over
  // neither, and -210 is still on A.
  Target("A", canvas->transform(), {-200, 0}, {300, 300});
  Target("B", canvas->transform(), {200, 0}, {300, 300});
  struct Step {
    char kind;  // d(own), m(ove), u(p)
    Vector2 at;
  };
  struct Case {
    const char* name;
    // 0 is a touch and -1 the mouse. A touch ends with its release and so leaves the element,
    // while the mouse stays over it: "tap" ends in an exit and "mouse hover" does not.
    int pointer;
    std::vector<Step> steps;
    std::vector<std::string> expected;
  };
  // The release goes to the element that took the press, wherever the pointer is by then. The
  // click follows only if the pointer is back over that element: "slide off and back" clicks,
  // "slide onto another" gives neither A nor B a click.
  const std::vector<Case> cases = {
      {"tap",
       0,
       {{'d', {-200, 0}}, {'u', {-200, 0}}},
       {"A:enter", "A:down", "A:up", "A:click", "A:exit"}},
      {"slide off before release",
       0,
       {{'d', {-200, 0}}, {'m', {0, 0}}, {'u', {0, 0}}},
       {"A:enter", "A:down", "A:exit", "A:up"}},
      {"slide onto another",
       0,
       {{'d', {-200, 0}}, {'m', {200, 0}}, {'u', {200, 0}}},
       {"A:enter", "A:down", "A:exit", "B:enter", "A:up", "B:exit"}},
      {"slide off and back",
       0,
       {{'d', {-200, 0}}, {'m', {0, 0}}, {'m', {-210, 0}}, {'u', {-210, 0}}},
       {"A:enter", "A:down", "A:exit", "A:enter", "A:up", "A:click", "A:exit"}},
      {"mouse hover",
       -1,
       {{'m', {-200, 0}}, {'m', {200, 0}}, {'d', {200, 0}}, {'u', {200, 0}}},
       {"A:enter", "A:exit", "B:enter", "B:down", "B:up", "B:click"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Events().clear();
    for (const Step& s : k.steps) {
      if (s.kind == 'd') events->PointerDown(At(s.at), k.pointer);
      if (s.kind == 'm') events->PointerMove(At(s.at), k.pointer);
      if (s.kind == 'u') events->PointerUp(At(s.at), k.pointer);
    }
    // The canvas itself has no handler; keep the elements' lines.
    std::vector<std::string> got;
    for (const auto& e : Events())
      if (e.rfind("Canvas:", 0) != 0) got.push_back(e);
    EXPECT_EQ(got, k.expected);
    // Ends whatever is still pressed or hovered, such as the mouse over B, so that the next case
    // starts clean. Events this may send come after the comparison and are cleared with the log.
    events->CancelAll();
  }
}

class ButtonTest : public EventSystemTest {
 protected:
  // The Image is added before the Button and serves as its face: it takes the press and shows the
  // tint.
  Button& MakeButton(const std::string& name, Vector2 centre = {0, 0}) {
    RectTransform& r = MakeBox(name, canvas->transform(), centre, {300, 120});
    r.gameObject().AddComponent<Image>();
    return r.gameObject().AddComponent<Button>();
  }
  // Press and release at one point with the same pointer, which makes a click on whatever button
  // is there.
  void Tap(Vector2 canvasUnits) {
    events->PointerDown(At(canvasUnits), 0);
    events->PointerUp(At(canvasUnits), 0);
  }
};

// Counts its calls; `OnSettingsClosed` can be bound to a button in data.
class ClickProbe : public Component {
 public:
  int calls = 0;
  void OnSettingsClosed() { ++calls; }
  template <class F>
  static void Fields(F& f) {
    // Makes the method known under this text, which the "method" entries in the scene data must
    // match exactly.
    f.Method("OnSettingsClosed", &ClickProbe::OnSettingsClosed);
  }
};

TEST_F(ButtonTest, ClickRunsListenersUntilTheyAreRemoved) {
  Button& b = MakeButton("Next");
  int clicks = 0;
  GameObject& owner = Make("Owner");
  b.onClick.AddListener([&] { ++clicks; });
  // This listener is tied to an owner and lasts as long as it does. The first tap gives 1 + 10 =
  // 11; after the owner is destroyed a tap adds 1 and gives 12.
  b.onClick.AddListener(&owner, [&] { clicks += 10; });
  Tap({0, 0});
  EXPECT_EQ(clicks, 11);
  // A listener whose owner is gone is skipped.
  engine->DestroyImmediate(owner);
  Tap({0, 0});
  EXPECT_EQ(clicks, 12);
  b.onClick.RemoveAllListeners();
  Tap({0, 0});
  EXPECT_EQ(clicks, 12);
  EXPECT_EQ(b.onClick.listenerCount(), 0u);
}

TEST_F(ButtonTest, ANonInteractableButtonBlocksButDoesNotClick) {
  // Larger than the button and made before it, so it lies underneath and would log the press if
  // the button let it through.
  RectTransform& below = MakeBox("Below", canvas->transform(), {0, 0}, {600, 600});
  below.gameObject().AddComponent<Image>();
  below.gameObject().AddComponent<Recorder>();
  Button& b = MakeButton("Restart");
  int clicks = 0;
  b.onClick.AddListener([&] { ++clicks; });
  Image& face = *b.GetComponent<Image>();

  b.SetInteractable(false);
  // The press is still taken, which is what keeps it from the image below.
  EXPECT_TRUE(events->PointerDown(At({0, 0}), 0));
  EXPECT_EQ(face.tint(), b.disabledColor);
  events->PointerUp(At({0, 0}), 0);
  EXPECT_EQ(clicks, 0);
  for (const auto& e : Events()) EXPECT_NE(e, "Below:down");

  // A group above can switch it off too.
  b.SetInteractable(true);
  CanvasGroup& group = canvas->gameObject().AddComponent<CanvasGroup>();
  group.SetInteractable(false);
  Tap({0, 0});
  EXPECT_EQ(clicks, 0);
  group.SetInteractable(true);
  // The first click counted in this test: the earlier presses on a button switched off, by itself
  // or by the group, were dropped and not saved up.
  Tap({0, 0});
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, TintFollowsThePress) {
  Button& b = MakeButton("Play");
  Image& face = *b.GetComponent<Image>();
  EXPECT_EQ(face.tint(), b.normalColor);
  events->PointerDown(At({0, 0}), 0);
  EXPECT_EQ(face.tint(), b.pressedColor);
  // 500 units up is far outside the button, which is 120 high. The pointer is still down, so the
  // face goes back to normal while it is away and is pressed again on its return, with no new
  // press.
  events->PointerMove(At({0, 500}), 0);
  EXPECT_EQ(face.tint(), b.normalColor);
  events->PointerMove(At({0, 0}), 0);
  EXPECT_EQ(face.tint(), b.pressedColor);
  events->PointerUp(At({0, 0}), 0);
  EXPECT_EQ(face.tint(), b.normalColor);
}

class BoundButtonTest : public ButtonTest {
 protected:
  void SetUp() override {
    ButtonTest::SetUp();
    // The scenes name this type, so it has to be registered before any of them is built.
    RegisterType<ClickProbe>("ClickProbe");
  }
  // Builds a scene from a test data file and wakes it, as a running game needs before its objects
  // are used. The path goes along to the builder, whose errors name the file. It returns the first
  // root, so the file must hold at least one object; a data error leaves as an exception before
  // anything is awakened.
  GameObject& LoadScene(const std::string& file) {
    const std::string path = std::string(UI_TEST_DATA) + "/scenes/" + file;
    Scene& scene = engine->CreateScene(file);
    std::ifstream in(path);
    const Json json = Json::parse(in);
    auto roots = SceneBuilder::BuildScene(scene, json, path);
    for (auto& r : roots) engine->Awaken(*r);
    return *roots.front();
  }
};

TEST_F(BoundButtonTest, ADataBoundClickCallsTheNamedMethod) {
  GameObject& root = LoadScene("BoundButton.json");
  auto* probe = root.transform().Find("Settings")->gameObject().GetComponent<ClickProbe>();
  ASSERT_NE(probe, nullptr);
  Button* close = root.transform().Find("Settings/Close")->gameObject().GetComponent<Button>();
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->onClick.GetPersistentEventCount(), 1);
  // The close button sits at the top right of the settings panel.
  const auto corners = close->GetComponent<RectTransform>()->GetWorldCorners();
  // Corners 0 and 2 are opposite each other, so their mean is the centre. World corners are
  // already screen pixels, so the point goes to the event system without At().
  const Vector2 centre = (Vector2(corners[0]) + Vector2(corners[2])) * 0.5f;
  events->PointerDown(centre, 0);
  events->PointerUp(centre, 0);
  EXPECT_EQ(probe->calls, 1);
  // Code listeners come and go; the data binding stays.
  close->onClick.RemoveAllListeners();
  // Press runs the click calls directly, with no pointer event. The count goes from 1 to 2 because
  // the call from the data survived RemoveAllListeners.
  close->Press();
  EXPECT_EQ(probe->calls, 2);
}

TEST_F(BoundButtonTest, ABindingToAMissingMethodStopsTheLoad) {
  try {
    LoadScene("BrokenBinding.json");
    FAIL() << "expected a data error";
  } catch (const DataError& e) {
    const std::string what = e.what();
    // The message has to lead to the faulty entry: file, object path, component and call index,
    // and then the reason. It comes while loading, not at the first click.
    EXPECT_NE(what.find("BrokenBinding.json: object 'Canvas/Panel/Button': field "
                        "'components[1].Button.onClick[0]': no component with a method "
                        "'OnNothing' on 'Canvas/Panel'"),
              std::string::npos)
        << what;
  }
}

// A call bound in data whose receiver goes away in play is reported at the tap, not made.
TEST_F(BoundButtonTest, ACallWhoseTargetIsGoneIsReportedNotCalled) {
  GameObject& root = LoadScene("BoundButton.json");
  Button* close = root.transform().Find("Settings/Close")->gameObject().GetComponent<Button>();
  ASSERT_NE(close, nullptr);
  auto* probe = root.transform().Find("Settings")->gameObject().GetComponent<ClickProbe>();
  ASSERT_NE(probe, nullptr);
  // Destroys the component alone; the Settings object it sat on remains.
  DestroyImmediate(*probe);
  // Cleared so that a match below can only come from this Press.
  Log::Clear();
  close->Press();
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "cannot call 'OnSettingsClosed'"));
}

// One faulty "onClick" list and the error it must give. The name also becomes the test's name, so
// it must be unique and free of spaces.
struct BrokenCall {
  const char* name;
  const char* calls;     // the button's "onClick"
  const char* expected;  // the end of the error
};

// GoogleTest finds this overload by argument type and prints the name instead of the struct's raw
// bytes.
void PrintTo(const BrokenCall& c, std::ostream* os) {
  *os << c.name;
}

class BrokenCallTest : public BoundButtonTest, public ::testing::WithParamInterface<BrokenCall> {};

TEST_P(BrokenCallTest, StopsTheLoadNamingTheFileTheButtonAndTheCall) {
  // Settings holds an Image and a ClickProbe while Panel has no components, so the target a case
  // picks decides which lookup fails. The Button is the second component of its object, hence
  // components[1] in the error.
  const std::string json = std::string(R"({"objects": [{"name": "Canvas",
      "components": [{"type": "Canvas"}],
      "children": [
        {"name": "Settings", "components": [{"type": "Image"}, {"type": "ClickProbe"}]},
        {"name": "Panel", "children": [{"name": "Button", "components": [
          {"type": "Image"}, {"type": "Button", "onClick": )") +
                           GetParam().calls + "}]}]}]}]}";
  Scene& scene = engine->CreateScene("Broken");
  try {
    // The error must come from building alone: the scene is not awakened and nothing is pressed.
    SceneBuilder::BuildScene(scene, Json::parse(json), "Broken.json");
    FAIL() << "expected a data error";
  } catch (const DataError& e) {
    const std::string what = e.what();
    // This part is common to all cases and stops before the call index, which each case's own
    // `expected` text covers.
    EXPECT_NE(what.find("Broken.json: object 'Canvas/Panel/Button': field "
                        "'components[1].Button.onClick"),
              std::string::npos)
        << what;
    EXPECT_NE(what.find(GetParam().expected), std::string::npos) << what;
  }
}

// The index in the error counts the calls of the list: "ComponentWithoutTheMethod" puts a valid
// call first, so its fault is reported at onClick[1] and not at [0].
INSTANTIATE_TEST_SUITE_P(
    Calls, BrokenCallTest,
    ::testing::Values(
        BrokenCall{
            "MisspeltMethod", R"([{"target": "Canvas/Settings", "method": "OnSettingClosed"}])",
            "onClick[0]': no component with a method 'OnSettingClosed' on 'Canvas/Settings'"},
        BrokenCall{"MethodOfAnotherObject",
                   R"([{"target": "Canvas/Panel", "method": "OnSettingsClosed"}])",
                   "onClick[0]': no component with a method 'OnSettingsClosed' on 'Canvas/Panel'"},
        BrokenCall{"ComponentWithoutTheMethod",
                   R"([{"target": "Canvas/Settings", "method": "OnSettingsClosed"},
                       {"target": "Canvas/Settings", "component": "Image", "method": "OnSettingsClosed"}])",
                   "onClick[1]': no component 'Image' with a method 'OnSettingsClosed' on "
                   "'Canvas/Settings'"},
        BrokenCall{"NoMethod", R"([{"target": "Canvas/Settings"}])",
                   "onClick[0]': it names no method"},
        BrokenCall{"NoTarget", R"([{"method": "OnSettingsClosed"}])",
                   "onClick[0]': the call names no target object"}),
    [](const auto& info) { return std::string(info.param.name); });

// A copy of one child of a template cannot reach the objects around it; its calls to them are
// no fault of the data, which holds them for the whole template.
TEST_F(BoundButtonTest, ACopyOfAChildLoadsWithoutTheCallsThatLeaveIt) {
  const testing_support::TempFolder dir("binding");
  std::filesystem::create_directories(dir.path() / "templates");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // Boot starts an engine on the folder.
  std::ofstream(dir.path() / "templates/Dialog.json") << R"({"name": "Dialog",
      "components": [{"type": "ClickProbe"}],
      "children": [{"name": "Close", "components": [{"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Dialog", "method": "OnSettingsClosed"}]}]}]})";
  Boot(Options(dir.string()));
  // The engine just booted needs the UI installed again before it can read templates with UI
  // components.
  InstallUi(*engine);
  // Checked as a whole, the template is in order: the target "Dialog" is its own root.
  EXPECT_NO_THROW(engine->CheckData());
  GameObject* close = nullptr;
  // "Dialog#Close" picks the child Close out of the template. Built alone it has no "Dialog" to
  // call, and the call is left out instead of raising an error.
  EXPECT_NO_THROW(close = &Instantiate(*engine->assets().GetTemplate("Dialog#Close")));
  ASSERT_NE(close, nullptr);
  EXPECT_NE(close->GetComponent<Button>(), nullptr);
}

// A scene that patches the button of a template it holds gives the calls that count: a fault
// in them is the scene's, and the template's calls it replaced are not checked.
TEST_F(BoundButtonTest, APatchedButtonIsCheckedWithThePatch) {
  const testing_support::TempFolder dir("patch");
  std::filesystem::create_directories(dir.path() / "templates");
  // Two calls here against one in the scene's patch, so the number of calls made by one press
  // shows which list is in use.
  std::ofstream(dir.path() / "templates/Key.json") << R"({"name": "Key",
      "components": [{"type": "Image"}, {"type": "ClickProbe"}, {"type": "Button", "onClick": [
        {"target": "Key", "method": "OnSettingsClosed"},
        {"target": "Key", "method": "OnSettingsClosed"}]}]})";
  Boot(Options(dir.string()));
  InstallUi(*engine);
  // A scene that holds the template and patches its button with a single call to the given method.
  auto scene = [](const std::string& method) {
    return Json::parse(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [{"name": "Key", "template": "Key", "components": [{"type": "Button",
          "onClick": [{"target": "Canvas/Key", "method": ")" +
                       method + R"("}]}]}]}]})");
  };
  try {
    SceneBuilder::BuildScene(engine->CreateScene("Bad"), scene("OnSettingClosed"), "Bad.json");
    FAIL() << "expected a data error";
  } catch (const DataError& e) {
    const std::string what = e.what();
    // The index is that of the scene's own component list, where the Button comes first; in the
    // template it is third.
    EXPECT_NE(what.find("Bad.json: object 'Canvas/Key': field 'components[0].Button.onClick[0]': "
                        "no component with a method 'OnSettingClosed' on 'Canvas/Key'"),
              std::string::npos)
        << what;
  }
  auto roots =
      SceneBuilder::BuildScene(engine->CreateScene("Good"), scene("OnSettingsClosed"), "Good.json");
  for (auto& r : roots) engine->Awaken(*r);
  GameObject& key = roots.front()->transform().Find("Key")->gameObject();
  key.GetComponent<Button>()->Press();
  // 1 means the patch replaced the template's list. Keeping that list would give 2 and adding to
  // it 3.
  EXPECT_EQ(key.GetComponent<ClickProbe>()->calls, 1);
}

TEST_F(BoundButtonTest, ABadSpriteNameNamesFileObjectAndField) {
  try {
    LoadScene("BadSprite.json");
    FAIL() << "expected a data error";
  } catch (const DataError& e) {
    const std::string what = e.what();
    // The parts are looked for one by one, so the wording between them may change without breaking
    // the test.
    EXPECT_NE(what.find("BadSprite.json"), std::string::npos) << what;
    EXPECT_NE(what.find("Canvas/Icon"), std::string::npos) << what;
    EXPECT_NE(what.find("sprite"), std::string::npos) << what;
    EXPECT_NE(what.find("no sprite named 'nope'"), std::string::npos) << what;
  }
}

TEST_F(BoundButtonTest, EveryTypeReadsItsFieldsFromData) {
  GameObject& root = LoadScene("Hud.json");
  Canvas* c = root.GetComponent<Canvas>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->sortingOrder, 2);
  EXPECT_FLOAT_EQ(c->matchWidthOrHeight, 1);
  // Half scale: the 540 by 960 pixel screen is 1080 by 1920 canvas units.
  EXPECT_FLOAT_EQ(c->scaleFactor(), 0.5f);

  GameObject& panel = root.transform().Find("GamePanel")->gameObject();
  const CanvasGroup* group = panel.GetComponent<CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
  EXPECT_FALSE(group->interactable());
  // Placed as soon as it is loaded: a band across the top, 40 units down, inset 40 a side.
  const auto corners = panel.GetComponent<RectTransform>()->GetWorldCorners();
  // Corners are in pixels, half the canvas units: the inset of 40 becomes 20. Corner 1 is the top
  // left and corner 3 the bottom right, so the band runs from 20 to 120 pixels below the top edge,
  // 200 units high.
  EXPECT_NEAR(corners[1].x, 20, 1e-3);
  EXPECT_NEAR(corners[1].y, 960 - 20, 1e-3);
  EXPECT_NEAR(corners[3].x, 540 - 20, 1e-3);
  EXPECT_NEAR(corners[3].y, 960 - 120, 1e-3);

  Label* label = root.transform().Find("GamePanel/LevelText")->gameObject().GetComponent<Label>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "LEVEL 1");
  EXPECT_EQ(label->fontStyle(), FontStyle::Bold);
  EXPECT_EQ(label->alignment(), TextAnchor::MiddleCenter);
  EXPECT_FALSE(label->enableWordWrapping());
  EXPECT_TRUE(label->enableAutoSizing());
  EXPECT_FLOAT_EQ(label->fontSizeMax(), 64);
  EXPECT_FALSE(label->raycastTarget());
  ASSERT_EQ(label->sprites().size(), 2u);
  EXPECT_EQ(label->sprites()[1].name(), "star");
  // A colour byte is scaled to the range 0 to 1: 0x2a is 42, and 42 / 255 is about 0.165.
  EXPECT_NEAR(label->color().x, 0x2a / 255.0f, 1e-6);

  const GridLayoutGroup* grid =
      root.transform().Find("BallPanel")->gameObject().GetComponent<GridLayoutGroup>();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->spacing(), Vector2(35, 0));
  EXPECT_EQ(grid->padding().top, 20);
  EXPECT_EQ(grid->childAlignment(), TextAnchor::MiddleCenter);
  const RectTransform* spawner =
      root.transform().Find("BallPanel/Spawner1")->gameObject().GetComponent<RectTransform>();
  // rect() is in canvas units, unlike the world corners above, so the canvas scale does not show
  // here.
  EXPECT_EQ(spawner->rect().size(), Vector2(140, 140));
  const Image* face = spawner->GetComponent<Image>();
  EXPECT_EQ(face->type(), ImageType::Sliced);
  EXPECT_FLOAT_EQ(face->pixelsPerUnitMultiplier(), 2);

  GameObject& check = root.transform().Find("WinCheck")->gameObject();
  const Image* fill = check.GetComponent<Image>();
  EXPECT_EQ(fill->type(), ImageType::Filled);
  EXPECT_EQ(fill->fillMethod(), FillMethod::Horizontal);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);
  EXPECT_FALSE(fill->fillClockwise());
  const Button* b = check.GetComponent<Button>();
  EXPECT_FALSE(b->interactable());
  // The button's target graphic is the Image on its own object.
  EXPECT_EQ(b->targetGraphic(), fill);
  EXPECT_EQ(b->disabledColor, Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 128 / 255.0f));
  // The tint is in place straight after loading, with no pointer event sent and no draw list
  // built.
  EXPECT_EQ(fill->tint(), b->disabledColor);
}

}  // namespace
