/*
 * Drives the feedback components through a small test world: the hold-to-repeat button, haptics
 * and their toggle, the shake, and the handlers that fit rectangles to tall screens. A fixture
 * starts the world, the test builds its objects and steps frames of known length, then compares
 * what was recorded or moved with exact values. Haptics are read from a recording service, and
 * their off switch is a static that outlives a test body, so a new boot has to clear it. Several
 * tests boot again for each case, and whatever they set on the engine must come after that boot.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Button.h"
#include "foundation/ExamplesHapticButton.h"
#include "foundation/HapticButton.h"
#include "foundation/HapticManager.h"
#include "foundation/Helper.h"
#include "foundation/IPhoneXUIHandler.h"
#include "foundation/RegisterFeedbackTypes.h"
#include "foundation/RegisterUserDataTypes.h"
#include "foundation/Shake.h"
#include "foundation/UserDataManager.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Store.h"
#include "platform/Time.h"
#include "platform/services/HapticsService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using ZintGames::Haptic::HapticManager;
using ZintGames::Haptic::HapticTypes;

// ---- hold-to-repeat button -------------------------------------------------------------------

// A spawner-like button on a canvas, driven through the UI's pointer events. Its UI button's
// click is bound to the tap entry the way a template binds it.
class HoldButtonTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    RegisterFeedbackTypes();
    events = &engine::InstallUi(*engine);
    engine::GameObject& canvas = Make("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& o = Make("Spawner", &canvas.transform());
    o.AddComponent<engine::RectTransform>().SetSizeDelta({200, 200});
    o.AddComponent<engine::Image>();
    engine::Button& ui = o.AddComponent<engine::Button>();
    button = &o.AddComponent<ZintGames::Button>();
    // The call is bound by component and method name, so a tap reaches the button through the UI
    // click, while repeats come from the frames it is held.
    ui.onClick.persistentCalls().push_back({&o, "ZintGames::Button", "ButtonTapped"});
    button->OnHoldTap.AddListener(nullptr, [this](bool isFirstTap) {
      fired.push_back({frame, isFirstTap});
    });
  }

  // The button sits at the centre of the 540 x 960 window.
  static Vector2 Centre() { return {270, 480}; }
  static Vector2 Outside() { return {20, 20}; }

  void Press() { events->PointerDown(Centre(), 0); }
  void Release(Vector2 at = Centre()) { events->PointerUp(at, 0); }
  // The counter goes up before the step, so a repeat fired during a step is recorded with that
  // frame's own number. A longer `seconds` stands for a slow frame and still counts as one.
  void Frames(int n, float seconds = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) {
      ++frame;
      Step(1, seconds);
    }
  }

  // Holds the button for `frames` frames of 1/60 s and returns the gaps, in frames, between
  // the press and each repeat.
  std::vector<int> RepeatGaps(int frames) {
    // Taps and repeats from before this hold would spoil the first gap, so they are dropped. The
    // pointer is still down on return: the caller must release it before the next hold.
    fired.clear();
    const int pressed = frame;
    Press();
    Frames(frames);
    std::vector<int> gaps;
    // The first gap counts from the press and later ones from the repeat before. Pressed at frame
    // 0 with repeats at 20, 36 and 48, the gaps are 20, 16 and 12.
    int last = pressed;
    for (const auto& [at, isFirstTap] : fired) {
      EXPECT_FALSE(isFirstTap) << "a tap fired while holding, at frame " << at;
      gaps.push_back(at - last);
      last = at;
    }
    return gaps;
  }

  engine::EventSystem* events = nullptr;
  ZintGames::Button* button = nullptr;
  int frame = 0;
  // The frame and the isFirstTap flag of each OnHoldTap: true for a tap, false for a repeat.
  std::vector<std::pair<int, bool>> fired;
};

TEST_F(HoldButtonTest, RepeatsSpeedUpWhileHeldAndStartSlowerAfterAnyRelease) {
  // The first hold of a new button starts at 20 sixtieths; every later one at 25.
  EXPECT_EQ(RepeatGaps(76), (std::vector<int>{20, 16, 12, 8, 5, 5, 5, 5}));
  Release();
  Frames(3);
  // The wait drops by 4 sixtieths after each repeat and stops at 5: 25, 21, 17, 13, 9, 5. The
  // eight gaps add up to 100, so the last repeat falls on the last frame held.
  EXPECT_EQ(RepeatGaps(100), (std::vector<int>{25, 21, 17, 13, 9, 5, 5, 5}));
  Release();
  // No frame passes between this release and the next press, so the reset must happen without one.
  // 25 + 21 = 46 frames.
  EXPECT_EQ(RepeatGaps(46), (std::vector<int>{25, 21})) << "the threshold goes back up";
}

TEST_F(HoldButtonTest, ATapFiresOnceAndAHoldRepeatSilencesTheTapEntry) {
  Press();
  Release();
  // Longer than the 20 frames a first hold waits, so a button that still thought itself held would
  // add a repeat here.
  Frames(30);
  // The tap is recorded at frame 0 because it fires inside the release itself, before a frame is
  // stepped.
  EXPECT_EQ(fired, (std::vector<std::pair<int, bool>>{{0, true}}));

  // Between one release and the next the entry fires once.
  fired.clear();
  // Called directly, with no pointer event, so no release comes between the two calls and the
  // second must add nothing.
  button->ButtonTapped();
  button->ButtonTapped();
  EXPECT_EQ(fired.size(), 1u);

  fired.clear();
  Press();
  // The button was released before, so its first repeat is due at 25, on the last of these frames.
  // The pointer stays down for the tap below.
  Frames(25);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_FALSE(fired[0].second);
  button->ButtonTapped();
  EXPECT_EQ(fired.size(), 1u) << "a tap right after a hold repeat must fire nothing";
}

TEST_F(HoldButtonTest, SlidingOffStopsTheRepeatsAndResetsTheThreshold) {
  Press();
  // The first repeat comes at 20 and the next would be due at 36, so 24 frames hold exactly one.
  Frames(24);
  ASSERT_EQ(fired.size(), 1u);  // at 20
  events->PointerMove(Outside(), 0);
  Frames(100);
  EXPECT_EQ(fired.size(), 1u);
  Release(Outside());  // released off the button: no click, so no tap either
  Frames(1);
  EXPECT_EQ(fired.size(), 1u);
  // 25 is the first wait of a fresh hold. Had sliding off kept the shortened threshold, a repeat
  // would have come after 16.
  EXPECT_EQ(RepeatGaps(25), std::vector<int>{25});
}

TEST_F(HoldButtonTest, ALongFrameFiresOneRepeatAndDropsTheOvershoot) {
  Press();
  Frames(19);
  Frames(1, 1.0f / 3.0f);  // 39 sixtieths held: one repeat, not two
  EXPECT_EQ(fired.size(), 1u);
  Frames(15);  // the next threshold is 16, counted from 0 rather than from the 19 over
  EXPECT_EQ(fired.size(), 1u);
  // The sixteenth frame since the repeat reaches the threshold. Had the 19 left over been carried
  // on, the second repeat would have come on the first frame after the long one.
  Frames(1);
  EXPECT_EQ(fired.size(), 2u);
}

TEST_F(HoldButtonTest, AButtonHiddenWhileHeldDoesNotRepeatOnItsOwnWhenShownAgain) {
  Press();
  Frames(10);
  // Hiding must itself end the hold: the release below goes unheard, so a held state that survived
  // would start repeating within the 120 frames that follow.
  button->gameObject().SetActive(false);
  Release();  // the hidden button never hears it
  button->gameObject().SetActive(true);
  Frames(120);
  EXPECT_TRUE(fired.empty());
}

// ---- haptics ---------------------------------------------------------------------------------

class HapticTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    // Recording is asked for after the boot; a test that boots again has to ask again before it
    // reads what was played.
    engine::HapticsService::Current().RecordPlayed();
  }
  static const std::vector<engine::HapticKind>& Played() {
    return engine::HapticsService::Current().played();
  }
};

TEST_F(HapticTest, EachKindPlaysTheLibrarysKindOfTheSameNameOnce) {
  const std::pair<HapticTypes, engine::HapticKind> cases[] = {
      {HapticTypes::Selection, engine::HapticKind::Selection},
      {HapticTypes::Success, engine::HapticKind::Success},
      {HapticTypes::Warning, engine::HapticKind::Warning},
      {HapticTypes::Failure, engine::HapticKind::Failure},
      {HapticTypes::LightImpact, engine::HapticKind::LightImpact},
      {HapticTypes::MediumImpact, engine::HapticKind::MediumImpact},
      {HapticTypes::HeavyImpact, engine::HapticKind::HeavyImpact},
  };
  for (const auto& [type, kind] : cases) {
    // With the list emptied for each case, comparing it whole proves both the kind and that it
    // played once.
    engine::HapticsService::Current().Clear();
    HapticManager::Haptic(type);
    EXPECT_EQ(Played(), std::vector<engine::HapticKind>{kind}) << static_cast<int>(type);
  }
}

TEST_F(HapticTest, NoneOutOfRangeAndSwitchedOffPlayNothing) {
  HapticManager::Haptic(HapticTypes::None);
  HapticManager::Haptic(static_cast<HapticTypes>(42));
  EXPECT_TRUE(Played().empty());
  HapticManager::isDisabled = true;
  // The list is not cleared after the checks above, so one empty list at the end covers the whole
  // test.
  for (int t = 0; t <= 7; ++t) HapticManager::Haptic(static_cast<HapticTypes>(t));
  EXPECT_TRUE(Played().empty());
}

// The switch belongs to the run: one that ended with haptics off leaves the next one on until
// its player data says otherwise.
TEST_F(HapticTest, TheNextRunStartsWithHapticsOn) {
  HapticManager::isDisabled = true;
  Boot();
  EXPECT_FALSE(HapticManager::isDisabled);
  engine::HapticsService::Current().RecordPlayed();
  HapticManager::Haptic(HapticTypes::Selection);
  EXPECT_EQ(Played().size(), 1u);
}

TEST_F(HapticTest, TheSampleButtonPlaysItsKindOnEveryClick) {
  RegisterFeedbackTypes();
  engine::InstallUi(*engine);
  engine::GameObject& o = Make("Sample");
  engine::Button& ui = o.AddComponent<engine::Button>();
  o.AddComponent<ZintGames::Examples::HapticButton>().type = HapticTypes::HeavyImpact;
  // The test binds no click itself: the sample component has to hook itself to the UI button on
  // its object.
  Step();
  ui.Press();
  ui.Press();
  EXPECT_EQ(Played(), (std::vector<engine::HapticKind>{engine::HapticKind::HeavyImpact,
                                                       engine::HapticKind::HeavyImpact}));
}

// The haptics toggle over a player data store.
class HapticToggleTest : public HapticTest {
 protected:
  void SetUp() override {
    HapticTest::SetUp();
    RegisterUserDataTypes();
    RegisterFeedbackTypes();
  }
  // Kept out of SetUp so that a test can store a setting first, or run with no player data at all.
  void StartPlayerData() { Make("UserDataManager").AddComponent<UserDataManager>(); }
  HapticButton& MakeToggle() {
    engine::GameObject& o = Make("HapticToggle");
    // The object stays off while it is put together, so the toggle already has its image when it
    // first becomes active and tints it.
    o.SetActive(false);
    icon = &Make("Icon", &o.transform()).AddComponent<engine::Image>();
    HapticButton& toggle = o.AddComponent<HapticButton>();
    toggle.image = icon;
    o.SetActive(true);
    return toggle;
  }
  // Green: red would read as a fault.
  static const engine::Color& Green() {
    static const engine::Color c{91.0f / 255.0f, 227.0f / 255.0f, 143.0f / 255.0f, 1};
    return c;
  }
  static const engine::Color& Grey() {
    static const engine::Color c{0.5f, 0.5f, 0.5f, 1};
    return c;
  }
  // Set by MakeToggle, and null until then.
  engine::Image* icon = nullptr;
};

TEST_F(HapticToggleTest, ClicksStoreTheSettingTintTheIconAndSwitchTheHaptics) {
  StartPlayerData();  // nothing stored: haptics off
  HapticButton& toggle = MakeToggle();
  EXPECT_EQ(icon->color(), Grey());
  EXPECT_TRUE(HapticManager::isDisabled);

  toggle.OnButtonClick();
  // The fallback of -1 cannot be mistaken for a stored 0 or 1, so this also proves that the key
  // was written.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("HapticKey", -1), 1);
  EXPECT_EQ(icon->color(), Green());
  HapticManager::Haptic(HapticTypes::Success);
  EXPECT_EQ(Played(), std::vector<engine::HapticKind>{engine::HapticKind::Success});

  toggle.OnButtonClick();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("HapticKey", -1), 0);
  EXPECT_EQ(icon->color(), Grey());
  HapticManager::Haptic(HapticTypes::Success);
  // Still the one pulse from before: the second Success was swallowed.
  EXPECT_EQ(Played().size(), 1u);
}

TEST_F(HapticToggleTest, AToggleShownAfterAChangeElsewhereFollowsTheStoredSetting) {
  engine::PlayerPrefs::SetInt("HapticKey", 1);
  StartPlayerData();
  EXPECT_FALSE(HapticManager::isDisabled);
  // No toggle exists yet to hear of this change, so the one made next must read the setting for
  // itself.
  UserDataManager::Instance()->SetIsHapticOn(false);
  MakeToggle();
  EXPECT_EQ(icon->color(), Grey());
  EXPECT_TRUE(HapticManager::isDisabled);
}

TEST_F(HapticToggleTest, WithoutPlayerDataTheToggleWarnsAndDoesNothing) {
  HapticButton& toggle = MakeToggle();
  toggle.OnButtonClick();
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "no UserDataManager"));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("HapticKey"));
  // White shows that the icon was left untinted, neither green nor grey.
  EXPECT_EQ(icon->color(), engine::Color(1, 1, 1, 1));
}

// ---- shake -----------------------------------------------------------------------------------

class ShakeTest : public testing_support::TestWorld {
 protected:
  ZintGames::Shake& MakeShake(engine::Transform* target = nullptr) {
    engine::GameObject& o = Make("Shaker");
    // The position and the target are set while the object is off, so the shake finds both in
    // place when it becomes active. Without a target it moves its own transform.
    o.SetActive(false);
    o.transform().SetLocalPosition(rest);
    ZintGames::Shake& shake = o.AddComponent<ZintGames::Shake>();
    if (target) shake.camTransform = target;
    o.SetActive(true);
    return shake;
  }
  // The offset the next random draw gives, leaving the generator where it was.
  static Vector3 NextDraw(uint64_t seed) {
    engine::Random::InitState(seed);
    const Vector3 p = engine::Random::InsideUnitSphere();
    // Seeding again makes the shake's draw in the next step the same one returned here. This holds
    // as long as nothing else draws in between.
    engine::Random::InitState(seed);
    return p;
  }
  static void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
  }
  // No axis is zero, so a shake around the origin instead of the resting place would show.
  const Vector3 rest{1, 2, -10};
};

TEST_F(ShakeTest, ADampenedShakeShrinksWithTheTimeLeft) {
  ZintGames::Shake& shake = MakeShake();
  shake.WillShakeDampen = true;
  shake.StartShake(1);
  // Frames of 0.25 s: 1 s left, then 0.75, then 0.5.
  const float strength[] = {0.7f, 0.525f, 0.35f};
  // The offset is 0.7 times the seconds left: 0.7 x 0.75 = 0.525. The first frame still has the
  // full second, so the move comes before the countdown. Adding to rest each time also shows that
  // offsets do not pile up.
  for (int i = 0; i < 3; ++i) {
    const Vector3 draw = NextDraw(100 + i);
    Step(1, 0.25f);
    ExpectNear(shake.transform().localPosition(), rest + draw * strength[i]);
  }
}

TEST_F(ShakeTest, AnUndampenedShakeKeepsItsFullStrength) {
  ZintGames::Shake& shake = MakeShake();
  shake.StartShake(1);
  // Half a second is left after these two frames, where a dampened shake would be down to 0.35.
  Step(2, 0.25f);
  const Vector3 draw = NextDraw(5);
  Step(1, 0.25f);
  ExpectNear(shake.transform().localPosition(), rest + draw * 0.7f);
}

TEST_F(ShakeTest, ReturnsToRestWhenTheShakeRunsOutAndHoldsItThere) {
  ZintGames::Shake& shake = MakeShake();
  shake.StartShake(0.5f);
  RunFor(0.3f);
  EXPECT_NE(shake.transform().localPosition(), rest);
  RunFor(0.3f);
  EXPECT_EQ(shake.transform().localPosition(), rest);
  // The 0.6 s run goes past the 0.5 s asked for, and the time left ends at exactly 0 rather than
  // below it.
  EXPECT_EQ(shake.shakeDuration, 0);
  // A finished shake still writes the resting place every frame, so a move made from elsewhere
  // does not last.
  shake.transform().SetLocalPosition({9, 9, 9});
  Step();
  EXPECT_EQ(shake.transform().localPosition(), rest);
}

TEST_F(ShakeTest, CountsDownInRealTimeOnlyWhenUnscaled) {
  struct Case {
    bool unscaled;
    bool stillShaking;
  };
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    Boot();
    ZintGames::Shake& shake = MakeShake();
    shake.IsUnscaled = c.unscaled;
    engine::Time::SetTimeScale(0);  // paused
    shake.StartShake(0.5f);
    // At time scale 0 the scaled shake loses no time and goes on, while the unscaled one uses up
    // its 0.5 s.
    Step(60);
    EXPECT_EQ(shake.shakeDuration > 0, c.stillShaking) << "unscaled " << c.unscaled;
    EXPECT_EQ(shake.transform().localPosition() != rest, c.stillShaking);
  }
}

TEST_F(ShakeTest, ShakesTheChosenTransformAndPutsItBack) {
  engine::GameObject& camera = Make("Camera");
  camera.transform().SetLocalPosition({0, 5, -20});
  ZintGames::Shake& shake = MakeShake(&camera.transform());
  shake.StartShake(0.2f);
  Step();
  EXPECT_NE(camera.transform().localPosition(), Vector3(0, 5, -20));
  // With a target chosen, the shaker's own transform must not move.
  EXPECT_EQ(shake.transform().localPosition(), rest);
  RunFor(0.3f);
  EXPECT_EQ(camera.transform().localPosition(), Vector3(0, 5, -20));
}

// ---- tall screens ----------------------------------------------------------------------------

class TallScreenTest : public testing_support::TestWorld {};

TEST_F(TallScreenTest, OnlyScreensTallerThanOnePointEightGrowTheMarkedRectangles) {
  struct Case {
    int width, height;
    bool tall;
  };
  const Case cases[] = {
      {1080, 1920, false},  // 1.78
      {1080, 1944, false},  // exactly 1.8 is not taller
      {1080, 2160, true},   // 2.0
      {1125, 2436, true},   // 2.17
      {1920, 1080, false},  // landscape
      {0, 0, false},        // a minimised window
  };
  RegisterFeedbackTypes();
  for (const Case& c : cases) {
    Boot();
    // The ratio is height over width, so the size must be set after the boot and before anything
    // asks for it: 1944 / 1080 is 1.8, and 1920 x 1080 gives 0.56.
    engine->screenWidth = c.width;
    engine->screenHeight = c.height;
    EXPECT_EQ(ZintGames::Helper::IsIPhoneX(), c.tall) << c.width << "x" << c.height;

    engine::GameObject& o = Make("Header");
    auto& rect = o.AddComponent<engine::RectTransform>();
    rect.SetSizeDelta({1080, 200});
    o.AddComponent<ZintGames::IPhoneXUIHandler>();
    engine::GameObject& custom = Make("Footer");
    auto& customRect = custom.AddComponent<engine::RectTransform>();
    customRect.SetSizeDelta({500, 100});
    custom.AddComponent<ZintGames::IPhoneXUIHandler>().SizeDifference = 30;
    Step();
    // Only the height grows, by 70 unless SizeDifference says otherwise: 200 becomes 270, and the
    // footer's 100 becomes 130 with its 30.
    EXPECT_EQ(rect.sizeDelta(), Vector2(1080, c.tall ? 270 : 200)) << c.width << "x" << c.height;
    EXPECT_EQ(customRect.sizeDelta(), Vector2(500, c.tall ? 130 : 100));
  }
}

// The screen's real insets, once known, stand instead of the header's tall-screen guess (a
// kept-clear element makes none), and both kinds of handler follow them when they change: the
// header grows by the top inset, a kept-clear element is laid out between the insets.
TEST_F(TallScreenTest, GivenInsetsStandForTheGuessAndAreFollowed) {
  RegisterFeedbackTypes();
  struct Case {
    const char* name;
    int width, height;
    std::optional<engine::ScreenInsets> given;
    float grown;        // the header's growth
    float top, bottom;  // what the kept-clear element keeps clear of
  };
  // An empty optional means the insets are not known, which leaves the guess of 70 on a tall
  // screen. Insets of zero are an answer, and the header then does not grow.
  const Case cases[] = {
      {"tall, none given", 1080, 2340, std::nullopt, 70, 0, 0},
      {"tall, notch and home bar", 1080, 2340, engine::ScreenInsets{132, 102}, 132, 132, 102},
      {"tall, given as none", 1080, 2340, engine::ScreenInsets{0, 0}, 0, 0, 0},
      {"classic, notch given", 1080, 1920, engine::ScreenInsets{132, 0}, 132, 132, 0},
      {"classic, none given", 1080, 1920, std::nullopt, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boot();
    engine->screenWidth = c.width;
    engine->screenHeight = c.height;
    engine->safeArea = c.given;
    engine::GameObject& header = Make("Header");
    auto& headerRect = header.AddComponent<engine::RectTransform>();
    headerRect.SetSizeDelta({1080, 200});
    header.AddComponent<ZintGames::IPhoneXUIHandler>();
    engine::GameObject& hud = Make("Hud");
    auto& hudRect = hud.AddComponent<engine::RectTransform>();
    hud.AddComponent<ZintGames::IPhoneXUIHandler>().keepClear = true;
    Step();
    EXPECT_EQ(headerRect.sizeDelta(), Vector2(1080, 200 + c.grown));
    EXPECT_EQ(hudRect.insetTop(), c.top);
    EXPECT_EQ(hudRect.insetBottom(), c.bottom);
    EXPECT_EQ(hudRect.sizeDelta(), Vector2(100, 100)) << "a kept-clear element keeps its size";

    // The page measures again (a phone turned): the next frame follows.
    engine->safeArea = engine::ScreenInsets{90, 40};
    Step();
    // 290 is the designed 200 plus the new 90. A header that had grown to 332 must drop the old
    // 132 first, or it would end at 422.
    EXPECT_EQ(headerRect.sizeDelta(), Vector2(1080, 290));
    EXPECT_EQ(hudRect.insetTop(), 90);
    EXPECT_EQ(hudRect.insetBottom(), 40);
  }
}

}  // namespace
