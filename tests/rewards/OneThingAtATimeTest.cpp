#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "ads/VideoButtonLook.h"
#include "foundation/PopupDodger.h"
#include "levelplay/BallPanel.h"
#include "levelplay/BallSpawner.h"
#include "levelplay/BoomButton.h"
#include "levelplay/GamePanel.h"
#include "levelplay/PopupWinCheck.h"
#include "platform/AssetDatabase.h"
#include "platform/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "rewards/PopupChess.h"
#include "rewards/PopupWin.h"
#include "tests/rewards/RewardsWorld.h"

namespace rewards_test {
namespace {

using engine::AdMode;

// The first level played by hand: the tap-to-start panel, the spawner buttons, the HUD's buttons
// and the popups over them, one thing at a time.
class OneThingAtATimeTest : public RewardsWorld {
 protected:
  void Play(AdMode mode, const std::vector<std::pair<std::string, int>>& prefs = {}) {
    StartGame(mode, prefs);
    ASSERT_TRUE(TapToStartShown());
    Tap(LevelManager::Instance()->tapToStartPanel->gameObject());
    RunFor(1.5f);  // the camera zooms in
  }
  static LevelManager& Level() { return *LevelManager::Instance(); }
  int Remaining() const {
    int n = 0;
    for (size_t i = 0; i < Level().ballInfos.size(); ++i)
      n += Level().GetCurrentBallAmount(static_cast<int>(i));
    return n;
  }
  // Taps the spawners until `left` balls are still to drop, half a second apart.
  void DropUntil(int left) {
    while (Remaining() > left) {
      for (BallSpawner* s : engine->FindObjectsOfType<BallSpawner>()) {
        if (Level().GetCurrentBallAmount(s->index) <= 0) continue;
        Tap(s->gameObject());
        if (Remaining() > left) RunFor(0.5f);
        break;
      }
    }
  }
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    for (const double end = engine->frameTime() + seconds; engine->frameTime() < end; Step()) {
      if (done()) return true;
    }
    return done();
  }
  bool PanelShown() const { return Level().ballPanel()->gameObject().activeSelf(); }
  void TapHud(const std::string& path) { Tap("Canvas/GamePanel/" + path); }
};

// While the win check fills, no HUD button takes its press: no popup opens over the check, no
// restart, no tool and no video; the check goes on to the win.
class WinCheckPressTest : public OneThingAtATimeTest,
                          public ::testing::WithParamInterface<const char*> {};

TEST_P(WinCheckPressTest, TheHudTakesNoPressWhileTheWinCheckFills) {
  Play(AdMode::Watch, {{UserDataManager::CurrentLevelKey, 2}});
  ASSERT_TRUE(WaitForVideo());
  DropUntil(0);
  ASSERT_TRUE(RunUntil([this] { return engine->FindObjectOfType<PopupWinCheck>(); }, 8));
  EXPECT_FALSE(engine->FindObjectOfType<GamePanel>()->ButtonsLive());
  TapHud(GetParam());
  EXPECT_EQ(OpenPopups(), std::vector<std::string>{"PopupWinCheck"});
  EXPECT_FALSE(Level().isBoomMode);
  EXPECT_FALSE(Network().showing());
  EXPECT_EQ(Remaining(), 0) << "no restart";
  EXPECT_EQ(engine::PlayerPrefs::GetInt("BoomButtonFree", 0), 0) << "the free uses are kept";
  EXPECT_EQ(engine::PlayerPrefs::GetInt("ShakeButtonFree", 0), 0);
  ASSERT_TRUE(RunUntil([] { return Open<PopupWin>() != nullptr; }, 3)) << "the check goes on";
}

INSTANTIATE_TEST_SUITE_P(Hud, WinCheckPressTest,
                         ::testing::Values("Market", "Top/Settings", "Challenges", "Top/Restart",
                                           "Boom", "Shake"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::erase(name, '/');
                           return name;
                         });

// A pod solved while the settings are open waits for them to close before its win check opens;
// the HUD's buttons come back with the closing.
TEST_F(OneThingAtATimeTest, APodSolvedUnderTheSettingsWaitsForThemToClose) {
  Play(AdMode::FailLoad);
  DropUntil(0);
  TapHud("Top/Settings");
  ASSERT_EQ(OpenPopups(), std::vector<std::string>{"PopupSettings"});
  EXPECT_FALSE(engine->FindObjectOfType<GamePanel>()->ButtonsLive());
  RunFor(6);
  EXPECT_EQ(OpenPopups(), std::vector<std::string>{"PopupSettings"}) << "no check under it";
  Tap("Canvas/PopupLayer/PopupSettings/Panel/Close");
  EXPECT_TRUE(engine->FindObjectOfType<GamePanel>()->ButtonsLive());
  ASSERT_TRUE(RunUntil([] { return Open<PopupWin>() != nullptr; }, 3));
}

// The market closed gives back the panels that were showing when it opened: the spawners after
// a plain visit, nothing during a boom that waits for its ball.
TEST_F(OneThingAtATimeTest, TheMarketClosedGivesBackOnlyWhatWasShowing) {
  Play(AdMode::FailLoad);
  DropUntil(3);
  RunFor(1);
  const auto visitMarket = [this] {
    TapHud("Market");
    ASSERT_EQ(OpenPopups(), std::vector<std::string>{"PopupMarket"});
    EXPECT_FALSE(PanelShown());
    RunFor(0.4f);  // it pops up
    Tap("Canvas/PopupLayer/PopupMarket/Panel/Close");
    EXPECT_TRUE(OpenPopups().empty());
  };
  visitMarket();
  EXPECT_TRUE(PanelShown());

  TapHud("Boom");
  ASSERT_TRUE(Level().isBoomMode);
  visitMarket();
  EXPECT_FALSE(PanelShown()) << "no ball can be dropped while the boom waits";
  EXPECT_TRUE(Level().isBoomMode);
  TapHud("Boom");
  EXPECT_FALSE(Level().isBoomMode);
  EXPECT_TRUE(PanelShown());
}

// The boom is paid for by a video around the drop that solves the pod. The game stands still
// under the video, so the boom comes while the level still plays; the win then ends it, and the
// next level starts without it, its paid use kept for a later press.
TEST_F(OneThingAtATimeTest, ABoomPaidAroundTheLastDropEndsWithItsLevel) {
  Play(AdMode::Watch, {{"BoomButtonFree", 1}});
  ASSERT_TRUE(WaitForVideo());
  DropUntil(0);
  Step();
  TapHud("Boom");
  Step(2);
  ASSERT_TRUE(Network().showing()) << "the boom asked for its video before the pod settled";
  WatchVideo();
  EXPECT_EQ(Open<PopupWin>(), nullptr) << "nothing was won under the video";
  EXPECT_TRUE(Level().isBoomMode) << "the paid boom came to the level it was bought for";

  ASSERT_TRUE(RunUntil([] { return Open<PopupWin>() != nullptr; }, 6));
  EXPECT_FALSE(Level().isBoomMode) << "the win ended it";
  EXPECT_FALSE(Level().boomInstruction->activeSelf());
  RunFor(2.2f);
  Tap(Open<PopupWin>()->nextButton->gameObject());
  LandCoins();
  ASSERT_TRUE(TapToStartShown()) << "the next level waits for its tap";
  EXPECT_FALSE(Level().isBoomMode);
  EXPECT_FALSE(Level().boomInstruction->activeSelf());
  EXPECT_FALSE(PanelShown());
  Tap(Level().tapToStartPanel->gameObject());
  RunFor(1.5f);
  EXPECT_TRUE(PanelShown());
  EXPECT_TRUE(engine->FindObjectOfType<BoomButton>()->IsReadyToUse()) << "the paid use is kept";
}

// Every button that plays a video greys out and says NO VIDEO while none is ready, and
// brightens when one loads.
struct VideoButtonCase {
  const char* popup;
  const char* button;
};

class VideoButtonTest : public OneThingAtATimeTest,
                        public ::testing::WithParamInterface<VideoButtonCase> {};

TEST_P(VideoButtonTest, SaysNoVideoUntilOneLoads) {
  const VideoButtonCase& c = GetParam();
  StartGame(AdMode::Watch);
  engine::GameObject& made = engine->Instantiate(*engine->assets().GetTemplate(c.popup));
  auto* popup = made.GetComponent<ZintGames::Popup::PopupBase>();
  ASSERT_NE(popup, nullptr);
  if (auto* chest = dynamic_cast<PopupChess*>(popup)) chest->Init();
  ZintGames::Popup::PopupManager::Instance()->Show(*popup, 0, false);
  engine::Transform* button = made.transform().Find(c.button);
  ASSERT_NE(button, nullptr);
  button->gameObject().SetActive(true);  // the chest's offer shows after the third key
  const auto* look = button->gameObject().GetComponent<VideoButtonLook>();
  ASSERT_NE(look, nullptr) << c.button << " has no video look";
  ASSERT_FALSE(AdManager::Instance()->IsRewardedVideoReady());
  Step();
  EXPECT_TRUE(look->ShowsNoVideo());
  ASSERT_NE(look->noVideoText.Get(), nullptr);
  EXPECT_TRUE(look->noVideoText->gameObject().activeInHierarchy());
  EXPECT_EQ(look->noVideoText->text(), "NO VIDEO");
  ASSERT_FALSE(look->faces.empty());
  const engine::Color grey = look->faces[0]->color();
  ASSERT_TRUE(WaitForVideo());
  RunFor(0.25f);
  EXPECT_FALSE(look->ShowsNoVideo());
  EXPECT_FALSE(look->noVideoText->gameObject().activeSelf());
  const engine::Color bright = look->faces[0]->color();
  EXPECT_NEAR(bright.x, grey.x * 2, 1e-3);
  EXPECT_NEAR(bright.z, grey.z * 2, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Popups, VideoButtonTest,
    ::testing::Values(VideoButtonCase{"popups/PopupWin", "Panel/Triple"},
                      VideoButtonCase{"popups/PopupSkinUnlocked", "Panel/GetIt"},
                      VideoButtonCase{"popups/PopupChess", "Panel/GetKeys"},
                      VideoButtonCase{"popups/PopupFailedChallenge", "Panel/Retry"}),
    [](const auto& info) {
      std::string name = info.param.popup;
      return name.substr(name.find('/') + 1);
    });

// The coin counter draws above the popup layer; under every popup it keeps off the panel, on a
// 9:16 and a 9:19.5 screen: it rises above the panel where that fits and fades out otherwise.
struct Box {
  float left, bottom, right, top;
};

Box BoxOf(const engine::GameObject& o) {
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  const auto add = [&b](const engine::GameObject& piece) {
    const auto* rect = piece.GetComponent<engine::RectTransform>();
    if (!rect || !piece.activeSelf()) return;
    for (const auto& c : rect->GetWorldCorners()) {
      b = {std::min(b.left, c.x), std::min(b.bottom, c.y), std::max(b.right, c.x),
           std::max(b.top, c.y)};
    }
  };
  add(o);
  for (const engine::Transform* child : o.transform().children()) add(child->gameObject());
  return b;
}

struct ScreenCase {
  const char* name;
  int width, height;
};

class CounterTest : public OneThingAtATimeTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CounterTest, TheCoinCounterKeepsOffEveryPopupsPanel) {
  screenWidth = GetParam().width;
  screenHeight = GetParam().height;
  StartGame(AdMode::FailLoad);
  engine::GameObject* counter = engine->FindByPath("Canvas/CurrencyPanel");
  ASSERT_NE(counter, nullptr);
  const auto* dodger = counter->GetComponent<PopupDodger>();
  ASSERT_NE(dodger, nullptr);
  const Box home = BoxOf(*counter);
  std::vector<std::string> names;
  for (const char* popup :
       {"PopupWin", "PopupChess", "PopupSkinUnlocked", "PopupMarket", "PopupSettings",
        "PopupChallenge", "PopupPlayChallenge", "PopupWinChallenge", "PopupFailedChallenge",
        "PopupPauseChallenge", "PopupConfirmation", "PopupWinCheck"}) {
    SCOPED_TRACE(popup);
    engine::GameObject& made =
        engine->Instantiate(*engine->assets().GetTemplate(std::string("popups/") + popup));
    auto* shown = made.GetComponent<ZintGames::Popup::PopupBase>();
    ASSERT_NE(shown, nullptr);
    ZintGames::Popup::PopupManager::Instance()->Show(*shown, 0, false);
    RunFor(0.5f);  // scaled in
    const Box panel = BoxOf(shown->popupContent ? *shown->popupContent : made);
    const Box now = BoxOf(*counter);
    const bool overlaps = now.left < panel.right && panel.left < now.right &&
                          now.bottom < panel.top && panel.bottom < now.top;
    const float alpha = counter->GetComponent<engine::CanvasGroup>()->alpha();
    EXPECT_TRUE(!overlaps || alpha == 0) << "the counter covers the panel";
    EXPECT_EQ(dodger->IsHidden(), alpha == 0);
    EXPECT_LE(now.top, static_cast<float>(screenHeight)) << "risen off the screen";
    if (dodger->IsRaised()) names.push_back(popup);
    shown->Close(0);
    Step();
    const Box back = BoxOf(*counter);
    EXPECT_NEAR(back.top, home.top, 0.5f) << "back in its place";
    EXPECT_EQ(counter->GetComponent<engine::CanvasGroup>()->alpha(), 1.0f);
  }
  SCOPED_TRACE(::testing::PrintToString(names));
}

INSTANTIATE_TEST_SUITE_P(Screens, CounterTest,
                         ::testing::Values(ScreenCase{"Classic", 540, 960},
                                           ScreenCase{"Tall", 540, 1170}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rewards_test
