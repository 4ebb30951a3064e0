#include <gtest/gtest.h>

#include <string>

#include "ads/AdManager.h"
#include "levelplay/BoomButton.h"
#include "levelplay/ShakeButton.h"
#include "market/MarketManager.h"
#include "platform/AssetDatabase.h"
#include "platform/Store.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/ServiceEventLog.h"
#include "platform/services/Services.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "tests/levelplay/PlayWorld.h"

namespace play_test {
namespace {

// Level play with the HUD's tool buttons, the ad service on the ad network's stand-in, the
// market and its popup; presses go through the input step as a player's would.
class AdButtonTest : public PlayWorld {
 protected:
  void SetUp() override {}

  void Start(engine::AdMode mode) {
    PlayWorld::SetUp();
    engine::InstallServices(*engine, mode);
    engine->Instantiate(*engine->assets().GetTemplate("managers/AdManager"));
    engine->Instantiate(*engine->assets().GetTemplate("managers/MarketManager"));
    BuildScene();
  }

  BoomButton& Boom() const {
    return *engine->FindByPath("Canvas/GamePanel/Boom", true)->GetComponent<BoomButton>();
  }
  ShakeButton& Shake() const {
    return *engine->FindByPath("Canvas/GamePanel/Shake", true)->GetComponent<ShakeButton>();
  }
  engine::AdNetwork& Network() { return engine::AdNetwork::Of(*engine); }

  void TapBoom() { Tap("Canvas/GamePanel/Boom"); }
  void TapShake() { Tap("Canvas/GamePanel/Shake"); }

  bool WaitForVideo(float seconds = 5) {
    for (const double end = engine->frameTime() + seconds; engine->frameTime() < end; Step()) {
      if (AdManager::Instance()->IsRewardedVideoReady()) return true;
    }
    return false;
  }
  // Runs frames until the stand-in's video is over (watched or closed) and a new one loads.
  void FinishVideo() {
    for (int i = 0; i < 60 * 20 && Network().showing(); ++i) Step();
    ASSERT_FALSE(Network().showing());
    Step(2);  // the closed screen's notifications
  }
  // A press of the shake button once its free use is taken, and the video it asks for, served
  // as `mode` says, through to its end.
  void PressShakeForAVideo(engine::AdMode mode) {
    Start(mode);
    engine::PlayerPrefs::SetInt("ShakeButtonFree", 1);
    StartLevel({Item("balls/Ball1", 3)});
    ASSERT_TRUE(WaitForVideo());
    RunFor(0.25f);
    TapShake();
    RunFor(0.2f);
    ASSERT_TRUE(Network().showing());
    FinishVideo();
  }

  static bool Shown(const engine::Ref<engine::Image>& image) {
    return image && image->gameObject().activeSelf();
  }
  static bool Shown(const engine::Ref<engine::Label>& label) {
    return label && label->gameObject().activeSelf();
  }
  // The look: "free" (ready text, no video sign) or "video" (video sign, no ready text).
  static std::string Look(const AdButton& b) {
    if (Shown(b.readyText) && !Shown(b.videoImage) && !Shown(b.loadingImage)) return "free";
    if (!Shown(b.readyText) && Shown(b.videoImage)) return "video";
    return "mixed";
  }
  int Placements(const std::string& placement) const {
    int n = 0;
    for (const auto& e : engine::ServiceEventLog::Current().EventsOf("analytics")) {
      const auto it = e.parameters.find("placement");
      n += e.name == "video_ads_watch" && it != e.parameters.end() &&
           std::get<std::string>(it->second) == placement;
    }
    return n;
  }
  int AttributionEvents() const {
    return static_cast<int>(engine::ServiceEventLog::Current().EventsOf("attribution").size());
  }
};

// A fresh install shows both buttons free; the first press of each uses its tool without a
// video, stores the taken free use, and turns the button to needing a video.
TEST_F(AdButtonTest, TheFirstPressOfEachButtonIsFreeAndStored) {
  Start(engine::AdMode::FailLoad);
  StartLevel({Item("balls/Ball1", 3)});
  Step();
  EXPECT_EQ(Look(Boom()), "free");
  EXPECT_EQ(Look(Shake()), "free");

  SpawnerOf("Ball1").SpawnBall(true);
  Step();
  TapShake();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Shake().buttonKey), 1);
  EXPECT_EQ(Look(Shake()), "video");
  EXPECT_TRUE(Shake().IsInvoking(AdButton::kCheckButtonReady));
  TapBoom();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Boom().buttonKey), 1);
  EXPECT_TRUE(Level().isBoomMode) << "the free boom enters boom mode at once";
  EXPECT_EQ(Look(Boom()), "video");
  EXPECT_NE(Boom().buttonKey, Shake().buttonKey);
  EXPECT_EQ(Placements("boom") + Placements("shake"), 0);
}

// With no ball in play the boom button offers nothing: no boom, no video, the free use kept.
TEST_F(AdButtonTest, BoomWithoutABallDoesNothing) {
  Start(engine::AdMode::Watch);
  StartLevel({Item("balls/Ball1", 3)});
  ASSERT_TRUE(WaitForVideo());
  TapBoom();
  EXPECT_FALSE(Level().isBoomMode);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Boom().buttonKey, 0), 0);
  EXPECT_EQ(Look(Boom()), "free");
  engine::PlayerPrefs::SetInt(Boom().buttonKey, 1);
  Boom().gameObject().SetActive(false);
  Boom().gameObject().SetActive(true);
  TapBoom();
  RunFor(0.5f);
  EXPECT_FALSE(Network().showing()) << "no video is offered for a boom with nothing to blast";
}

// The readiness poll: grey face and spinner while no video is ready, white face without the
// spinner once one is; it stops with the button and comes back only in the needs-video state.
TEST_F(AdButtonTest, ThePollFollowsTheVideosReadiness) {
  Start(engine::AdMode::Watch);
  engine::PlayerPrefs::SetInt("ShakeButtonFree", 1);
  StartLevel({Item("balls/Ball1", 3)});
  Step();
  ShakeButton& shake = Shake();
  ASSERT_FALSE(AdManager::Instance()->IsRewardedVideoReady());
  EXPECT_EQ(Look(shake), "video");
  EXPECT_TRUE(Shown(shake.loadingImage));
  EXPECT_EQ(shake.buttonImage->color(), engine::Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_TRUE(Shown(shake.noVideoText)) << "NO VIDEO in the caption's place";
  EXPECT_FALSE(Shown(shake.captionText));
  EXPECT_FALSE(Shown(Boom().noVideoText)) << "a free use needs no video";
  EXPECT_TRUE(Shown(Boom().captionText));
  ASSERT_TRUE(WaitForVideo());
  RunFor(0.25f);
  EXPECT_FALSE(Shown(shake.noVideoText));
  EXPECT_TRUE(Shown(shake.captionText));
  EXPECT_FALSE(Shown(shake.loadingImage));
  EXPECT_TRUE(Shown(shake.videoImage));
  EXPECT_EQ(shake.buttonImage->color(), engine::Color(1, 1, 1, 1));
  EXPECT_EQ(shake.videoImage->color(), engine::Color(1, 1, 1, 1));

  shake.gameObject().SetActive(false);
  EXPECT_FALSE(shake.IsInvoking(AdButton::kCheckButtonReady));
  shake.gameObject().SetActive(true);
  EXPECT_TRUE(shake.IsInvoking(AdButton::kCheckButtonReady));
  // Free again (a fresh player): activation shows the ready text and starts no poll.
  engine::PlayerPrefs::SetInt("ShakeButtonFree", 0);
  shake.gameObject().SetActive(false);
  shake.gameObject().SetActive(true);
  EXPECT_EQ(Look(shake), "free");
  EXPECT_FALSE(shake.IsInvoking(AdButton::kCheckButtonReady));
}

// A video pays for one boom, which starts at once; the button keeps needing a video. Both
// events name the boom, the attribution one first.
TEST_F(AdButtonTest, EveryLaterBoomCostsOneVideo) {
  Start(engine::AdMode::Watch);
  engine::PlayerPrefs::SetInt("BoomButtonFree", 1);
  MakePod("pods/Cup");
  StartLevel({Item("balls/Ball1", 3)});
  SpawnerOf("Ball1").SpawnBall(true);
  ASSERT_TRUE(WaitForVideo());
  RunFor(0.25f);
  TapBoom();
  EXPECT_FALSE(Level().isBoomMode) << "nothing before the video's answer";
  EXPECT_FALSE(Boom().IsInvoking(AdButton::kCheckButtonReady)) << "no poll while it plays";
  RunFor(0.2f);
  ASSERT_TRUE(Network().showing());
  FinishVideo();
  EXPECT_TRUE(Level().isBoomMode);
  EXPECT_EQ(Look(Boom()), "video");
  EXPECT_TRUE(Boom().IsInvoking(AdButton::kCheckButtonReady));
  EXPECT_EQ(Placements("boom"), 1);
  EXPECT_EQ(AttributionEvents(), 1);
}

// A second press of the boom button while the boom waits for its ball calls it off and asks
// for no video; the use comes back as it was paid: a free one stays free (stored), a paid one
// waits for the next press, which enters boom mode without a video.
struct CancelCase {
  const char* name;
  bool paid;
};

class BoomCancelTest : public AdButtonTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(BoomCancelTest, ASecondPressWhileChoosingCallsTheBoomOffAndGivesTheUseBack) {
  const bool paid = GetParam().paid;
  Start(engine::AdMode::Watch);
  if (paid) engine::PlayerPrefs::SetInt("BoomButtonFree", 1);
  MakePod("pods/Cup");
  StartLevel({Item("balls/Ball1", 3)});
  SpawnerOf("Ball1").SpawnBall(true);
  ASSERT_TRUE(WaitForVideo());
  RunFor(0.25f);
  TapBoom();
  if (paid) {
    RunFor(0.2f);
    ASSERT_TRUE(Network().showing());
    FinishVideo();
  }
  ASSERT_TRUE(Level().isBoomMode);
  ASSERT_FALSE(Panel().gameObject().activeSelf());
  const int loads = Network().loadRequests();

  TapBoom();
  RunFor(0.3f);
  EXPECT_FALSE(Network().showing()) << "the second press plays no video";
  EXPECT_EQ(Network().loadRequests(), loads);
  EXPECT_FALSE(Level().isBoomMode);
  EXPECT_FALSE(Level().boomInstruction->activeSelf());
  EXPECT_TRUE(Panel().gameObject().activeSelf()) << "the spawners are back";
  EXPECT_EQ(engine::PlayerPrefs::GetInt("BoomButtonFree", 0), paid ? 1 : 0);
  EXPECT_EQ(Look(Boom()), "free") << "the use is ready again";
  EXPECT_EQ(Placements("boom"), paid ? 1 : 0);

  TapBoom();
  RunFor(0.3f);
  EXPECT_FALSE(Network().showing()) << "the use given back needs no video";
  EXPECT_TRUE(Level().isBoomMode);
  EXPECT_EQ(Placements("boom"), paid ? 1 : 0);
  EXPECT_EQ(Look(Boom()), "video") << "spent again";
}

INSTANTIATE_TEST_SUITE_P(Uses, BoomCancelTest,
                         ::testing::Values(CancelCase{"Free", false}, CancelCase{"Paid", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// After a video the shake is granted, not used: the pod waits for the next press, which needs
// no second video; then the button needs a video again. A video closed early grants nothing.
TEST_F(AdButtonTest, AShakeVideoGrantsTheNextPress) {
  ASSERT_NO_FATAL_FAILURE(PressShakeForAVideo(engine::AdMode::Watch));
  EXPECT_EQ(Look(Shake()), "free") << "granted: the ready text shows";
  EXPECT_EQ(Placements("shake"), 1);
  TapShake();
  RunFor(0.2f);
  EXPECT_FALSE(Network().showing()) << "the granted press asks for no video";
  EXPECT_EQ(Look(Shake()), "video");
  EXPECT_EQ(Placements("shake"), 1);
}

TEST_F(AdButtonTest, AVideoClosedEarlyGrantsNothing) {
  ASSERT_NO_FATAL_FAILURE(PressShakeForAVideo(engine::AdMode::Close));
  EXPECT_EQ(Look(Shake()), "video");
  EXPECT_TRUE(Shake().IsInvoking(AdButton::kCheckButtonReady)) << "the poll resumes";
  EXPECT_EQ(Placements("shake"), 0);
}

// A ball that falls out while the ball panel is hidden still gives its count back, both during
// a boom and with the market open; the button shows it when the panel comes back.
class HiddenPanelTest : public AdButtonTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HiddenPanelTest, ABallFallingOutBehindTheHiddenPanelGivesItsCountBack) {
  Start(engine::AdMode::FailLoad);
  StartLevel({Item("balls/Ball1", 2)});
  SpawnerOf("Ball1").SpawnBall(true);  // no pod: it falls straight onto the floor
  Step();
  ASSERT_EQ(Count(0), 1);
  Tap(std::string("Canvas/GamePanel/") + GetParam());
  ASSERT_FALSE(Panel().gameObject().activeSelf());
  RunFor(3);
  EXPECT_EQ(ActiveBalls(), 0) << "the ball has left by the floor";
  EXPECT_EQ(Count(0), 2);
  EXPECT_EQ(LabelOf(SpawnerOf("Ball1")), "2");
}

INSTANTIATE_TEST_SUITE_P(BoomOrMarket, HiddenPanelTest, ::testing::Values("Boom", "Market"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace play_test
