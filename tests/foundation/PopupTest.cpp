/*
 * Drives popups through a small engine world, frame by frame, to pin down how they are layered,
 * animated, closed and opened from templates. PopupTest builds that world: a canvas with a popup
 * layer and its manager, plus a ball pool and an effect pool. Tests hand a popup to the manager,
 * advance time with Step or RunFor, then read scale, alpha, parent and the manager's list of
 * active popups. The popup and row classes append their calls to one shared trace, so the order of
 * events can be compared as a list of strings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/EffectPooler.h"
#include "foundation/IPhoneXUIHandler.h"
#include "foundation/ObjectPooler.h"
#include "foundation/PoolableObject.h"
#include "foundation/PopupBase.h"
#include "foundation/PopupButton.h"
#include "foundation/PopupManager.h"
#include "foundation/RegisterPoolAndPopupTypes.h"
#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Objects.h"
#include "platform/Register.h"
#include "platform/Template.h"
#include "platform/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/tween/EaseType.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

namespace popup_test {

using engine::EaseType;
using engine::GameObject;
using engine::LogLevel;
using engine::Ref;
using engine::Vector3;
using ZintGames::ObjectPooler;
using ZintGames::PoolableObject;
using ZintGames::Popup::PopupBase;
using ZintGames::Popup::PopupManager;
using ZintGames::Popup::PopupOpening;

// Global because the component classes below write to it from inside their own calls and know
// nothing of the fixture. It outlives a single test, so SetUp has to clear it.
std::vector<std::string> trace;

// A popup that overrides Close, as the win check's does, and calls the base.
class TestPopup : public PopupBase {
 public:
  template <class F>
  static void Fields(F& f) {
    PopupBase::Fields(f);
  }
  void Close(float delay) override {
    // Written before the base call because a zero delay destroys the popup inside that call, after
    // which name() could no longer be read. Delays are reduced to two forms: Close(0.1f) on
    // "Popup" gives "Popup.Close(delay)" and Close(0) gives "Popup.Close(0)".
    trace.push_back(name() + ".Close(" + (delay > 0 ? "delay" : "0") + ")");
    PopupBase::Close(delay);
  }
};

// A popup with its own set-up, as most of the game's have.
class InitPopup : public PopupBase {
 public:
  template <class F>
  static void Fields(F& f) {
    PopupBase::Fields(f);
    // Init is not marked as an override, yet a PopupButton that holds just a template is expected
    // to run it. Registering it by name lets code that does not know the C++ type reach it.
    f.Method("Init", &InitPopup::Init);
  }
  void Init() { trace.push_back(name() + ".Init"); }
};

// A list row lent by the ball pool.
class Row : public PoolableObject {
 public:
  template <class F>
  static void Fields(F& f) {
    PoolableObject::Fields(f);
  }
  void Init() override {}
  // The entry proves that the row went back through its pool's return path. EffectRow inherits
  // this, so the object's name is what tells the two kinds apart in the trace.
  void CleanUp() override { trace.push_back(name() + ".CleanUp"); }
};

// A list row lent by the effect pool, which takes it back under itself.
class EffectRow : public Row {
 protected:
  void OnSetParent() override {
    // The pool may already be gone when a row is handed back, for instance while a world is torn
    // down; the row then stays where it is.
    if (EffectPooler* pool = EffectPooler::Instance()) {
      transform().SetParent(&pool->transform(), true);
    }
  }
};

engine::TemplateRef MakeTemplate(const std::string& name, const std::string& type) {
  // For the name and type "Row" this gives {"name": "Row", "components": [{"type": "Row"}]}. The
  // template receives the shared document and a raw pointer to its root, and that pointer is good
  // only while the document lives.
  auto json = std::make_shared<const engine::Json>(
      engine::Json{{"name", name}, {"components", engine::Json::array({{{"type", type}}})}});
  return engine::TemplateRef(
      std::make_shared<const engine::Template>(name, "<code>/" + name, json, json.get(), name));
}

// The amount is how many copies the pool starts with, and expand lets it make more once those are
// out: with 2 and true, a third request grows the pool to 3.
ZintGames::ObjectPoolItem Record(const engine::TemplateRef& tmpl, int amount, bool expand) {
  ZintGames::ObjectPoolItem item;
  item.ObjectToPool = tmpl;
  item.AmountToPool = amount;
  item.ShouldExpand = expand;
  return item;
}

// Has to run before a template naming one of these types is instantiated, since templates refer to
// components by registered name. PopupDataTest calls it directly because it does not use the
// fixture.
void RegisterTestTypes() {
  RegisterPoolAndPopupTypes();
  engine::RegisterType<TestPopup>("TestPopup");
  engine::RegisterType<InitPopup>("InitPopup");
  engine::RegisterType<Row>("Row");
  engine::RegisterType<EffectRow>("EffectRow");
}

// Anchors on the parent's opposite corners with no size delta make the rectangle match its parent,
// whatever size that has.
engine::RectTransform& Stretch(GameObject& o) {
  auto& r = o.AddComponent<engine::RectTransform>();
  r.SetAnchorMin({0, 0});
  r.SetAnchorMax({1, 1});
  r.SetSizeDelta({0, 0});
  return r;
}

// An alpha of 0.6 lies away from both 0 and 1, so a fade that stopped at the wrong end would show.
constexpr engine::Color kDim{0.1f, 0.2f, 0.3f, 0.6f};
// Divides both animations into whole frames: 10 frames make the 0.25 s content scale and 8 make
// the 0.2 s background fade.
constexpr float kFrame = 0.025f;

// A canvas with the popup layer and both pools, as the UI and manager scenes hold them.
class PopupTest : public testing_support::TestWorld {
 protected:
  // Type registration comes first, then the world, then the UI, because the objects made
  // afterwards rely on all three. The trace is cleared before any test code can write to it.
  void SetUp() override {
    RegisterTestTypes();
    TestWorld::SetUp();
    trace.clear();
    engine::InstallUi(*engine);
    GameObject& canvas = Make("Canvas");
    canvas.AddComponent<engine::Canvas>();
    layer = &Make("PopupLayer", &canvas.transform());
    Stretch(*layer);
    manager = &layer->AddComponent<PopupManager>();
    manager->parent = &layer->transform();

    balls = &Make("ObjectPooler").AddComponent<ObjectPooler>();
    balls->AddPoolItem(Record(MakeTemplate("Row", "Row"), 2, true));
    balls->InitPooler();
    GameObject& effectObject = Make("EffectPooler");
    // Kept inactive while its component is added and its list filled, so that the pool does not
    // start before it knows what to hold. The ball pool needs no such care, as InitPooler is
    // called by hand.
    effectObject.SetActive(false);
    effects = &effectObject.AddComponent<EffectPooler>();
    effects->ItemsToPool.push_back(Record(MakeTemplate("EffectRow", "EffectRow"), 1, true));
    effectObject.SetActive(true);
    Step();  // the effect pool fills as it starts
  }

  // A popup as its template gives it: inactive, with a dimming background and a content panel.
  TestPopup& MakePopup(const std::string& name, bool fullScreen = false) {
    GameObject& root = Make(name);
    // Switched off before the popup component is added, so the object first becomes active when
    // the manager shows it. The delayed show test depends on this to see that nothing has happened
    // yet.
    root.SetActive(false);
    Stretch(root);
    auto& popup = root.AddComponent<TestPopup>();
    GameObject& bg = Make("Background", &root.transform());
    Stretch(bg);
    auto& image = bg.AddComponent<engine::Image>();
    image.SetColor(kDim);
    GameObject& content = Make("Content", &root.transform());
    content.AddComponent<engine::RectTransform>().SetSizeDelta({800, 1000});
    // These references are set by hand here; left empty, the popup falls back to its own object,
    // as the test of a bare popup shows.
    popup.background = &image;
    popup.popupContent = &content;
    popup.isFullScreen = fullScreen;
    return popup;
  }

  // Reads x alone because the scale is expected to be uniform; tests compare the full vector at
  // the start and end of the animation.
  static float ContentScale(const PopupBase& p) {
    return p.popupContent->transform().localScale().x;
  }
  static float Alpha(const PopupBase& p) { return p.background->color().w; }
  // Compares addresses, so an entry whose popup has been destroyed cannot match a living one.
  bool Listed(const PopupBase& p) const {
    return std::any_of(manager->activePopups.begin(), manager->activePopups.end(),
                       [&](const Ref<PopupBase>& r) { return r.Get() == &p; });
  }

  // Plain pointers into objects that the world owns. In the case without a popup manager the
  // component is destroyed early, and from then on manager must not be used.
  GameObject* layer = nullptr;
  PopupManager* manager = nullptr;
  ObjectPooler* balls = nullptr;
  EffectPooler* effects = nullptr;
};

// One way of scaling in: start is the content's scale at the moment of showing, and ease is the
// curve that takes it from there to 1.
struct ScaleCase {
  const char* label;
  bool fullScreen;
  float start;
  EaseType ease;
};

class PopupScaleTest : public PopupTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(PopupScaleTest, ContentScalesInOverAQuarterSecond) {
  const ScaleCase& c = GetParam();
  TestPopup& popup = MakePopup("Popup", c.fullScreen);
  int shown = 0;
  popup.OnShowComplete.AddListener(nullptr, [&](PopupBase&) { ++shown; });

  manager->Show(popup, 0, false);
  // Read before any frame has run, which requires Show to set the starting scale itself; otherwise
  // the panel could appear at full size for one frame.
  const Vector3 start = popup.popupContent->transform().localScale();
  EXPECT_EQ(start, Vector3(c.start));

  // Both begin outside the range that the scale can reach, so the first frame replaces them.
  float highest = 0;
  float lowest = 10;
  for (int frame = 1; frame <= 10; ++frame) {
    Step(1, kFrame);
    highest = std::max(highest, ContentScale(popup));
    lowest = std::min(lowest, ContentScale(popup));
    if (frame == 5) {
      // Frame 5 is 0.125 s of 0.25 s, so the curve is read at one half. For the full-screen case
      // OutSine gives about 0.707 there, and 1.2 - 0.2 * 0.707 is about 1.059.
      EXPECT_NEAR(ContentScale(popup), c.start + (1 - c.start) * engine::Evaluate(c.ease, 0.5f),
                  1e-4f);
      EXPECT_EQ(shown, 0);
    }
  }
  // An exact comparison: the animation has to land on 1 and not merely come near it, and
  // completion is reported in that same last frame.
  EXPECT_EQ(popup.popupContent->transform().localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(shown, 1);
  if (c.fullScreen) {
    EXPECT_GE(lowest, 1.0f) << "grows down to full size without passing it";
  } else {
    EXPECT_GT(highest, 1.0f) << "overshoots before it settles";
  }
  // Another quarter of a second shows that completion is not reported again after the animation
  // has ended.
  Step(10, kFrame);
  EXPECT_EQ(shown, 1);
}

// The label becomes the last part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Popups, PopupScaleTest,
                         ::testing::Values(ScaleCase{"Windowed", false, 0.001f, EaseType::OutBack},
                                           ScaleCase{"FullScreen", true, 1.2f, EaseType::OutSine}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) {
                           return info.param.label;
                         });

// The alpha is zero straight after Show. One frame is an eighth of the 0.2 s fade, giving about
// 0.6 * 0.195 = 0.117; four frames are half of it, giving about 0.6 * 0.707 = 0.424; eight frames
// reach 0.6.
TEST_F(PopupTest, BackgroundFadesToItsTemplateAlphaInAFifthOfASecond) {
  TestPopup& popup = MakePopup("Popup");
  manager->Show(popup, 0, false);
  EXPECT_EQ(Alpha(popup), 0.0f);

  // The first start resets the alpha, and the fade sets it again in the same frame.
  Step(1, kFrame);
  EXPECT_NEAR(Alpha(popup), 0.6f * engine::Evaluate(EaseType::OutSine, 0.125f), 1e-4f);
  Step(3, kFrame);
  EXPECT_NEAR(Alpha(popup), 0.6f * engine::Evaluate(EaseType::OutSine, 0.5f), 1e-4f);
  Step(4, kFrame);
  EXPECT_FLOAT_EQ(Alpha(popup), 0.6f);
  Step(10, kFrame);
  const engine::Color c = popup.background->color();
  EXPECT_EQ(c, kDim) << "the colour itself is never changed";
}

TEST_F(PopupTest, ShownPopupsStackOnTheLayerAndClosingTheTopLeavesTheOther) {
  TestPopup& first = MakePopup("First");
  manager->Show(first, 0, false);
  EXPECT_TRUE(first.gameObject().activeSelf());
  EXPECT_EQ(first.transform().parent(), &layer->transform());
  EXPECT_EQ(first.transform().localPosition(), Vector3(0, 0, 0));
  RunFor(0.5f);

  TestPopup& second = MakePopup("Second");
  manager->Show(second, 0, false);
  EXPECT_EQ(second.transform().parent(), &layer->transform());
  // A later sibling is drawn above an earlier one, so the newest popup must have the higher index.
  EXPECT_GT(second.transform().GetSiblingIndex(), first.transform().GetSiblingIndex());
  ASSERT_EQ(manager->activePopups.size(), 2u);
  EXPECT_EQ(manager->activePopups[0].Get(), &first);
  EXPECT_EQ(manager->activePopups[1].Get(), &second);
  RunFor(0.5f);

  // The Ref turns false once its target is destroyed, so it can still be asked after the close,
  // when the plain reference second can no longer be used.
  const Ref<PopupBase> top(&second);
  second.Close(0);
  EXPECT_FALSE(top);
  ASSERT_EQ(manager->activePopups.size(), 1u);
  EXPECT_EQ(manager->activePopups[0].Get(), &first);
  // Gives any leftover animation time to act: the popup underneath must keep its full scale and
  // its dimming when the one above it goes.
  RunFor(0.5f);
  EXPECT_TRUE(first.gameObject().activeInHierarchy());
  EXPECT_EQ(ContentScale(first), 1.0f);
  EXPECT_FLOAT_EQ(Alpha(first), 0.6f);
  EXPECT_EQ(layer->transform().childCount(), 1);
}

TEST_F(PopupTest, OnCloseRunsOnceInSubscriptionOrderBeforeRowsGoBackAndTheObjectGoes) {
  TestPopup& popup = MakePopup("Popup");
  const Ref<PopupBase> alive(&popup);
  // The ball pool hands out the base type, so the cast gives back the concrete row. The row stays
  // inactive until Activate is called.
  auto* row = dynamic_cast<Row*>(balls->GetPooledObject("Row"));
  auto note = [&](const char* who) {
    // The label is captured by value because it is a parameter of the outer lambda and would be
    // gone when the listener runs. The rest are locals of the test, which outlive the popup.
    return [&, who](PopupBase& sender) {
      trace.push_back(std::string(who) + " listed=" + (Listed(sender) ? "1" : "0") +
                      " alive=" + (alive ? "1" : "0") +
                      " rowOut=" + (row->gameObject().activeSelf() ? "1" : "0"));
    };
  };
  popup.OnClose.AddListener(nullptr, note("before"));
  manager->Show(popup, 0, false);
  // Added after Show on purpose. The first listener still finds the popup listed and this one does
  // not, so the manager drops it from the list between the two, at the place in the order that
  // Show took.
  popup.OnClose.AddListener(nullptr, note("after"));
  row->transform().SetParent(&popup.popupContent->transform(), false);
  row->Activate();
  RunFor(0.3f);

  popup.Close(0);

  // Row.CleanUp comes last, so listeners of OnClose can still read the popup's rows in their
  // active state.
  EXPECT_EQ(trace, (std::vector<std::string>{"Popup.Close(0)", "before listed=1 alive=1 rowOut=1",
                                             "after listed=0 alive=1 rowOut=1", "Row.CleanUp"}));
  EXPECT_FALSE(alive) << "destroyed at once, not at the end of the frame";
  EXPECT_TRUE(manager->activePopups.empty());
  RunFor(0.1f);
  EXPECT_EQ(trace.size(), 4u);
}

// A delayed close comes back through the virtual Close with zero, so an override runs twice, once
// for the request and once for the real close. OnClose is raised just for the second. The two
// waits add up to 0.11 s, just past the 0.1 s delay.
TEST_F(PopupTest, DelayedCloseWaitsAndClosesThroughTheOverride) {
  TestPopup& popup = MakePopup("Popup");
  const Ref<PopupBase> alive(&popup);
  int closed = 0;
  manager->Show(popup, 0, false);
  popup.OnClose.AddListener(nullptr, [&](PopupBase&) { ++closed; });

  popup.Close(0.1f);
  EXPECT_TRUE(alive);
  RunFor(0.05f);
  EXPECT_TRUE(alive);
  EXPECT_EQ(closed, 0);
  RunFor(0.06f);
  EXPECT_FALSE(alive);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(trace, (std::vector<std::string>{"Popup.Close(delay)", "Popup.Close(0)"}));
  EXPECT_TRUE(manager->activePopups.empty());
}

TEST_F(PopupTest, APopupDestroyedWhileItsCloseWaitsIsSimplyGone) {
  TestPopup& popup = MakePopup("Popup");
  int closed = 0;
  manager->Show(popup, 0, false);
  popup.OnClose.AddListener(nullptr, [&](PopupBase&) { ++closed; });
  popup.Close(0.1f);
  // Destroying the object directly takes the pending close with it: OnClose stays silent, and the
  // wait beyond 0.1 s must not touch the dead popup or log an error.
  engine::DestroyImmediate(popup.gameObject());
  RunFor(0.3f);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(engine::Log::Count(LogLevel::Error), 0);
}

TEST_F(PopupTest, ClosingHandsEveryActiveRowBackToItsOwnPool) {
  TestPopup& popup = MakePopup("Popup");
  manager->Show(popup, 0, false);
  // Held as Refs so that a row destroyed along with the popup would show up as false instead of as
  // a dangling pointer.
  std::vector<Ref<PoolableObject>> rows;
  // The pool starts with two rows, so the third request makes it expand. That row must find its
  // way back just like the first two.
  for (int i = 0; i < 3; ++i) {
    PoolableObject* row = balls->GetPooledObject("Row");
    ASSERT_NE(row, nullptr);
    row->transform().SetParent(&popup.popupContent->transform(), false);
    row->Activate();
    rows.emplace_back(row);
  }
  EXPECT_EQ(balls->PoolableObjects.size(), 3u) << "the third row grew the pool";
  EffectRow* effectRow = effects->GetPooledObject<EffectRow>();
  ASSERT_NE(effectRow, nullptr);
  effectRow->transform().SetParent(&popup.popupContent->transform(), false);
  effectRow->Activate();
  const Ref<PoolableObject> effectRef(effectRow);
  RunFor(0.3f);
  // Leaves only what the close itself writes, so the counts of CleanUp below are exact.
  trace.clear();

  popup.Close(0);

  for (const auto& row : rows) {
    // Rows sit under the popup's content when it closes, so they must be moved out before the
    // popup is destroyed, or they would go with it.
    ASSERT_TRUE(row) << "survives the popup";
    EXPECT_EQ(row->transform().parent(), &balls->transform());
    EXPECT_FALSE(row->gameObject().activeSelf());
  }
  ASSERT_TRUE(effectRef);
  EXPECT_EQ(effectRef->transform().parent(), &effects->transform());
  EXPECT_FALSE(effectRef->gameObject().activeSelf());
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "Row.CleanUp"), 3);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "EffectRow.CleanUp"), 1);
  EXPECT_EQ(engine::Log::Count(LogLevel::Error), 0);

  // The next popup gets the same rows.
  EXPECT_EQ(balls->GetPooledObject("Row"), rows[0].Get());
  EXPECT_EQ(effects->GetPooledObject<EffectRow>(), effectRef.Get());
}

TEST_F(PopupTest, ShowingWithoutAnimationSettlesAtOnce) {
  TestPopup& popup = MakePopup("Popup");
  // Both scales start away from 1, so the checks below prove that showing resets the root as well
  // as the content.
  popup.transform().SetLocalScale(Vector3(0.5f));
  popup.popupContent->transform().SetLocalScale(Vector3(0.2f));
  int shown = 0;
  popup.OnShowComplete.AddListener(nullptr, [&](PopupBase&) { ++shown; });

  manager->Show(popup, 0, true);

  // Without animation, completion is reported inside Show, before any frame runs, so a listener
  // has to be attached beforehand to hear it.
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(popup.transform().parent(), &layer->transform());
  EXPECT_EQ(popup.transform().localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(popup.popupContent->transform().localScale(), Vector3(1, 1, 1));
  // The animated path ends at the template's 0.6, while this path sets the alpha to 1.
  EXPECT_EQ(Alpha(popup), 1.0f);
  EXPECT_TRUE(Listed(popup));
}

TEST_F(PopupTest, ADelayedShowWaitsBeforePlacingThePopup) {
  TestPopup& popup = MakePopup("Popup");
  manager->Show(popup, 0.5f, false);
  // A waiting popup is listed at once, though it stays inactive and without a parent until its 0.5
  // s are over. Being listed therefore does not mean being visible.
  EXPECT_TRUE(Listed(popup));
  EXPECT_FALSE(popup.gameObject().activeSelf());
  EXPECT_EQ(popup.transform().parent(), nullptr);
  RunFor(0.45f);
  EXPECT_FALSE(popup.gameObject().activeSelf());
  RunFor(0.1f);
  EXPECT_TRUE(popup.gameObject().activeSelf());
  EXPECT_EQ(popup.transform().parent(), &layer->transform());

  // One destroyed before its turn is skipped.
  TestPopup& gone = MakePopup("Gone");
  manager->Show(gone, 0.2f, false);
  engine::DestroyImmediate(gone.gameObject());
  RunFor(0.3f);
  // The one child is the first popup; the destroyed one added nothing when its turn came.
  EXPECT_EQ(layer->transform().childCount(), 1);
}

TEST_F(PopupTest, PopupWithoutBackgroundOrContentAnimatesItsOwnObject) {
  GameObject& root = Make("Bare");
  Stretch(root);
  auto& popup = root.AddComponent<TestPopup>();
  manager->Show(popup, 0, false);
  // Show fills the empty content reference with the popup's own object, which then gets the same
  // 0.001 start and the same growth to 1. The missing background is simply not faded.
  ASSERT_TRUE(popup.popupContent);
  EXPECT_EQ(popup.popupContent.Get(), &root);
  EXPECT_EQ(root.transform().localScale(), Vector3(0.001f));
  RunFor(0.3f);
  EXPECT_EQ(root.transform().localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(engine::Log::Count(LogLevel::Error), 0);
}

// Each popup's panel keeps clear of the notch and the home bar, shown either way, while its
// dimming still covers the whole screen; a panel whose template places it with a notch handler
// of its own keeps that one.
TEST_F(PopupTest, ThePanelKeepsClearOfTheNotchAndTheDimmingCoversAll) {
  engine->safeArea = engine::ScreenInsets{132, 60};
  for (bool instantly : {false, true}) {
    SCOPED_TRACE(instantly ? "shown instantly" : "animated");
    TestPopup& popup = MakePopup("Popup");
    manager->Show(popup, 0, instantly);
    const auto* content = popup.popupContent->GetComponent<engine::RectTransform>();
    EXPECT_EQ(content->insetTop(), 132);
    EXPECT_EQ(content->insetBottom(), 60);
    EXPECT_EQ(popup.GetComponent<engine::RectTransform>()->insetTop(), 0);
    EXPECT_EQ(popup.background->GetComponent<engine::RectTransform>()->insetTop(), 0);
    // The screen's insets change while it is open (a phone turned): it follows.
    engine->safeArea = engine::ScreenInsets{90, 0};
    Step(1, kFrame);
    EXPECT_EQ(content->insetTop(), 90);
    // Put back before the next round so that both ways of showing start from the same insets of
    // 132 and 60.
    engine->safeArea = engine::ScreenInsets{132, 60};
    popup.Close(0);
    Step(1, kFrame);
  }

  TestPopup& own = MakePopup("OwnHandler");
  own.popupContent->AddComponent<ZintGames::IPhoneXUIHandler>();  // a header: it grows instead
  manager->Show(own, 0, true);
  const auto* content = own.popupContent->GetComponent<engine::RectTransform>();
  EXPECT_EQ(content->insetTop(), 0);
  // The panel's own handler adds the top inset to the height, 1000 + 132 = 1132, and leaves the
  // width alone. A second handler would also have moved the panel's top edge.
  EXPECT_EQ(content->sizeDelta(), engine::Vector2(800, 1000 + 132));
}

// The popup layer of the game's data, under a canvas as the UI scene holds it.
TEST(PopupDataTest, PopupLayerTemplateCarriesTheManagerAndPlacesPopups) {
  RegisterTestTypes();
  engine::Log::SetEcho(false);
  engine::EngineOptions options;
  options.dataDir = POD_TEST_DATA_DIR;
  engine::Engine e(options);
  engine::InstallUi(e);
  GameObject& canvas = e.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  GameObject& layer = e.Instantiate(*e.assets().GetTemplate("ui/PopupLayer"), &canvas.transform());

  PopupManager* manager = PopupManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(&manager->gameObject(), &layer);
  EXPECT_EQ(manager->parent.Get(), &layer.transform());
  ASSERT_TRUE(manager->blurImage);
  ASSERT_TRUE(manager->darkBackground);
  EXPECT_FALSE(manager->blurImage->gameObject().activeSelf()) << "must not take taps";
  EXPECT_FALSE(manager->darkBackground->gameObject().activeSelf());

  GameObject& root = e.CreateObject("Popup");
  auto& popup = root.AddComponent<TestPopup>();
  manager->Show(popup, 0, false);
  EXPECT_EQ(popup.transform().parent(), &layer.transform());
  // The last sibling, and so above the layer's own blur and dark images.
  EXPECT_EQ(popup.transform().GetSiblingIndex(), layer.transform().childCount() - 1);
}

// ---------------------------------------------------------------------------------------------
// Opening from a template

TEST_F(PopupTest, OpenMakesTheCopySetsItUpRunsItsInitAndShowsIt) {
  // The setup callback receives the typed copy and runs before Init, so Init can rely on what the
  // setup has filled in.
  InitPopup* popup =
      PopupManager::Open<InitPopup>(MakeTemplate("Offer", "InitPopup"), {"Test", "offer"},
                                    [](InitPopup& p) { trace.push_back(p.name() + ".setup"); });
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(trace, (std::vector<std::string>{"Offer.setup", "Offer.Init"}));
  EXPECT_TRUE(Listed(*popup));
  EXPECT_EQ(popup->transform().parent(), &layer->transform());
  EXPECT_TRUE(popup->gameObject().activeSelf());

  // Without its Init, for a popup that its setup fills in another way.
  trace.clear();
  PopupOpening quiet{"Test", "offer"};
  quiet.init = false;
  InitPopup* second = PopupManager::Open<InitPopup>(MakeTemplate("Again", "InitPopup"), quiet);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(manager->activePopups.back().Get(), second) << "above the first";
}

TEST_F(PopupTest, OpenWithADelayWaitsBeforeItPlacesThePopup) {
  PopupOpening later{"Test", "offer"};
  later.delay = 0.5f;
  PopupBase* popup = PopupManager::Open(MakeTemplate("Later", "TestPopup"), later);
  ASSERT_NE(popup, nullptr);
  // The copy is returned straight away, before it is placed, so a caller can already work with it
  // while the delay runs.
  EXPECT_NE(popup->transform().parent(), &layer->transform());
  RunFor(0.6f);
  EXPECT_EQ(popup->transform().parent(), &layer->transform());
}

struct UnopenableCase {
  const char* label;
  bool withTemplate;
  bool withManager;
  const char* warning;
};

class UnopenablePopupTest : public PopupTest,
                            public ::testing::WithParamInterface<UnopenableCase> {};

TEST_P(UnopenablePopupTest, NothingOpensAndTheOpenerSaysWhy) {
  const UnopenableCase& c = GetParam();
  // Destroys just the component; the layer object stays, so the opener finds no manager to show
  // on.
  if (!c.withManager) engine::DestroyImmediate(*manager);
  bool setUp = false;
  // The three texts make up the warning: who opens, what is opened and what follows from failure.
  // Without a template they read "MarketManager: no market popup template; the market stays
  // closed".
  InitPopup* popup = PopupManager::Open<InitPopup>(
      c.withTemplate ? MakeTemplate("Plain", "TestPopup") : engine::TemplateRef(),
      {"MarketManager", "market popup", "the market stays closed"},
      [&](InitPopup&) { setUp = true; });
  EXPECT_EQ(popup, nullptr);
  EXPECT_FALSE(setUp);
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Warning, c.warning)) << c.warning;
  EXPECT_EQ(GameObject::Find("Plain"), nullptr) << "no copy left behind";
  // An empty trace means that no popup code ran, neither Init nor Close, even where a copy could
  // have been made from the template.
  EXPECT_TRUE(trace.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Openers, UnopenablePopupTest,
    ::testing::Values(
        UnopenableCase{"NoTemplate", false, true,
                       "MarketManager: no market popup template; the market stays closed"},
        UnopenableCase{"TemplateOfAnotherPopup", true, true,
                       "MarketManager: the market popup template 'Plain' has no "
                       "popup_test::InitPopup; the market stays closed"},
        UnopenableCase{"NoPopupManager", true, false,
                       "MarketManager: no popup manager to show the market popup on; the market "
                       "stays closed"}),
    [](const auto& info) { return std::string(info.param.label); });

// A button on the canvas with a PopupButton beside it, as a HUD button holds one.
class PopupButtonTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    // Tap needs the input system, which the base fixture does not install.
    engine::InstallInput(*engine, nullptr);
    GameObject& canvas = *GameObject::Find("Canvas");
    button = &Make("Settings", &canvas.transform());
    button->AddComponent<engine::RectTransform>().SetSizeDelta({150, 150});
    button->AddComponent<engine::Image>();
    button->AddComponent<engine::Button>();
    opener = &button->AddComponent<PopupButton>();
    opener->popup = MakeTemplate("Offer", "InitPopup");
    // One frame lets the new components start before the first tap.
    Step();
  }

  // Counts by the name that copies take from their template, and skips entries whose popup has
  // been destroyed.
  size_t Offers() const {
    return static_cast<size_t>(
        std::count_if(manager->activePopups.begin(), manager->activePopups.end(),
                      [](const Ref<PopupBase>& p) { return p && p->name() == "Offer"; }));
  }

  GameObject* button = nullptr;
  PopupButton* opener = nullptr;
};

TEST_F(PopupButtonTest, EachClickOpensThePopupOnceWithItsInit) {
  Tap(*button);
  EXPECT_EQ(Offers(), 1u);
  EXPECT_EQ(trace, (std::vector<std::string>{"Offer.Init"}));

  // Hidden and shown again with its panel, the button still opens one popup a click.
  button->SetActive(false);
  // A frame in each state lets the hiding and showing take effect. If the button subscribed again
  // each time it was shown, the next tap would bring the count to 3 instead of 2.
  Step();
  button->SetActive(true);
  Step();
  Tap(*button);
  EXPECT_EQ(Offers(), 2u);
}

TEST_F(PopupButtonTest, WithoutItsTemplateAClickSaysSoAndOpensNothing) {
  opener->popup = engine::TemplateRef();
  Tap(*button);
  EXPECT_EQ(Offers(), 0u);
  EXPECT_TRUE(
      engine::Log::Contains(LogLevel::Warning, "PopupButton on Settings: no popup template"));
}

}  // namespace popup_test
