/*
 * Plays the game to the skin offer that comes up after a level and checks both ways out of it: the
 * close button and the video button. The fixture builds the state and hands back the open popup,
 * and the tests then drive it with taps and frames. The video test runs once for each ad mode in
 * its table, so one body covers a reward, a video without one and no video.
 */
#include <gmock/gmock.h>

#include <memory>
#include <string>

#include "market/BallType.h"
#include "market/MarketManager.h"
#include "market/PopupNewBall.h"
#include "platform/ui/Button.h"
#include "rewards/PopupSkinUnlocked.h"
#include "tests/rewards/RewardsWorld.h"

namespace rewards_test {
namespace {

using engine::AdMode;
using engine::EventValue;

class SkinOfferTest : public RewardsWorld {
 protected:
  // The level built after the fifth win, when the offer is due.
  PopupSkinUnlocked* Offer(AdMode mode) {
    // The first challenge, unlocked by now, was offered before: closing the skin offer leads
    // straight to the tap-to-start panel.
    StartGame(mode, {{UserDataManager::CurrentLevelKey, 5},
                     {UserDataManager::ChessProgressKey, 1},
                     {"challengeState1", 1}});
    // The level won was started by its tap.
    LevelManager::Instance()->tapToStartPanel->gameObject().SetActive(false);
    // The popup is looked up only after a frame has run. The result is null when no offer is open,
    // so each test asserts it before use.
    LevelManager::Instance()->CleanLevel();
    Step();
    return Open<PopupSkinUnlocked>();
  }
};

TEST_F(SkinOfferTest, ShowsAVideoSkinAndItsWayOutAfterTwoSeconds) {
  PopupSkinUnlocked* offer = Offer(AdMode::FailLoad);
  ASSERT_NE(offer, nullptr);
  ASSERT_NE(offer->details(), nullptr);
  EXPECT_EQ(offer->details()->UnlockType, UnlockType::Video);
  EXPECT_EQ(offer->ballIcon->sprite(), offer->details()->MarketIcon);
  EXPECT_FALSE(TapToStartShown());
  engine::GameObject& close = offer->closeButton->gameObject();
  // Held by its own pointer because the last check comes after the popup has closed.
  const std::shared_ptr<const BallType> skin = offer->details();

  // 1.9 seconds stays short of the two, and 0.2 more makes 2.1, past them.
  RunFor(1.9f);
  EXPECT_FALSE(close.activeSelf());
  RunFor(0.2f);
  ASSERT_TRUE(close.activeSelf());
  Tap(close);

  EXPECT_EQ(Open<PopupSkinUnlocked>(), nullptr);
  EXPECT_TRUE(TapToStartShown());
  EXPECT_FALSE(skin->IsUnlocked());
}

// Two results are kept apart because a video closed early ends the offer without unlocking the
// skin.
struct VideoCase {
  const char* name;
  AdMode mode;
  bool unlocked;
  bool closes;
};

class SkinVideoTest : public SkinOfferTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(SkinVideoTest, OneWatchedVideoUnlocksTheSkinAndPutsItInUse) {
  const VideoCase& c = GetParam();
  PopupSkinUnlocked* offer = Offer(c.mode);
  ASSERT_NE(offer, nullptr);
  const std::shared_ptr<const BallType> skin = offer->details();
  const int watchedBefore = skin->WatchedVideos();
  // The result is left unchecked, since a mode that never gets a video ready must still reach the
  // tap.
  WaitForVideo(3);

  Tap(offer->getItButton->gameObject());
  WatchVideo();

  EXPECT_EQ(skin->IsUnlocked(), c.unlocked);
  // Compared with the flag, so the other modes also prove that the skin was not put in use.
  EXPECT_EQ(MarketManager::Instance()->CurrentBall() == skin, c.unlocked);
  EXPECT_EQ(skin->WatchedVideos(), watchedBefore) << "the market's video count is its own";
  if (c.unlocked) {
    // The skin won has its moment first; the offer, and what follows it, wait for its end.
    auto* moment = Open<PopupNewBall>();
    ASSERT_NE(moment, nullptr);
    EXPECT_EQ(moment->Ball(), skin.get());
    EXPECT_FALSE(moment->laterButton->gameObject().activeSelf()) << "it is in use already";
    EXPECT_NE(Open<PopupSkinUnlocked>(), nullptr);
    EXPECT_FALSE(TapToStartShown());
    RunFor(0.4f);
    Tap(moment->useButton->gameObject());
    EXPECT_EQ(Open<PopupNewBall>(), nullptr);
    EXPECT_EQ(MarketManager::Instance()->CurrentBall(), skin);
  }
  // With FailLoad the offer stays open and the tap-to-start panel stays hidden.
  EXPECT_EQ(Open<PopupSkinUnlocked>() == nullptr, c.closes);
  EXPECT_EQ(TapToStartShown(), c.closes);
  const auto watched = EventsNamed("video_ads_watch");
  // Must stop the test on a mismatch, as the first entry is read next.
  ASSERT_EQ(watched.size(), c.unlocked ? 1u : 0u);
  if (c.unlocked) {
    EXPECT_EQ(watched[0].parameters.at("placement"), EventValue("skin_unlock_in_game"));
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, SkinVideoTest,
                         ::testing::Values(VideoCase{"Watch", AdMode::Watch, true, true},
                                           VideoCase{"Close", AdMode::Close, false, true},
                                           VideoCase{"FailLoad", AdMode::FailLoad, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rewards_test
