/*
 * Drives the challenge popups by tapping their buttons and checks what they show, pay and store:
 * the list with its rows, the win popup, the offer to play and the retry after a video. Tests seed
 * the store through StartGame, open a popup by play or from the list, then compare its parts with
 * the stored state, the balance and the reported events. Wins are not played out ball by ball; the
 * fixture waits for a chosen time on the HUD and raises the finish event itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "levelplay/GamePanel.h"
#include "market/BallType.h"
#include "market/MarketManager.h"
#include "platform/ui/Image.h"
#include "tests/challenges/ChallengeWorld.h"

namespace challenges_test {
namespace {

using engine::AdMode;
using engine::EventValue;

class ChallengePopupsTest : public ChallengeWorld {
 protected:
  // Plays a challenge from the list and wins it when its HUD shows `shown`, as the win check
  // reports a solved pod.
  PopupWinChallenge* WinShowing(int id, int shown) {
    // Each step needs the one before it: the countdown starts only after the lead-in, and the
    // finish event must come while the HUD still shows the wanted second. A step that fails gives
    // null, which callers assert on.
    PlayFromList(id);
    if (!LeadInOver()) return nullptr;
    // The limit of 70 outlasts the longest countdown used here, the pillar's 60 seconds.
    if (!RunUntil([shown] { return LevelManager::Instance()->score == shown; }, 70)) return nullptr;
    Events::OnFinishCheckAction();
    RunFor(0.5f);
    return Open<PopupWinChallenge>();
  }
  void Claim(PopupWinChallenge& won) {
    // The button is found by its path; the argument only makes the caller show that a win popup is
    // open.
    Tap(*engine::GameObject::Find("Canvas/PopupLayer/PopupWinChallenge/Panel/Claim"));
    (void)won;
  }
};

TEST_F(ChallengePopupsTest, TheListShowsEachStateWithItsParts) {
  // Level 20: the cup passed in 75 s, the bowl failed, the funnel just unlocked, the pillar
  // (level 21) still locked.
  StartGame(AdMode::FailLoad, {{UserDataManager::CurrentLevelKey, 19},
                               {"challengeState1", 2},
                               {"challengeScore1", 75},
                               {"challengeState2", 3}});
  PopupChallenge* list = OpenList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->challengeItems.size(), Catalogue().ChallengeDetailList().size());
  for (const auto& row : list->challengeItems) {
    // A row shows the sprite of the challenge it was filled from, which catches rows bound to the
    // wrong record.
    EXPECT_EQ(row->challengeImage->sprite(), row->challengeDetail()->challengeSprite);
  }
  // Some parts are GameObjects and others are components on one, so the branch is picked at
  // compile time. It reads the part's own active flag, not whether its parents are active too.
  auto shown = [](const auto& part) {
    if constexpr (std::is_same_v<std::decay_t<decltype(*part)>, engine::GameObject>) {
      return part->activeSelf();
    } else {
      return part->gameObject().activeSelf();
    }
  };
  struct Look {
    int id;
    bool reward, play, retry, lock, pass, best, failed, reach;
  };
  // One row for each state: 1 passed, 2 failed, 3 unlocked, 5 locked. The passed cup can still be
  // played but no longer shows a reward, and the failed bowl swaps play for retry.
  const Look looks[] = {{1, false, true, false, false, true, true, false, false},
                        {2, true, false, true, false, false, false, true, false},
                        {3, true, true, false, false, false, false, false, false},
                        {5, true, false, false, true, false, false, false, true}};
  for (const Look& l : looks) {
    SCOPED_TRACE("challenge " + std::to_string(l.id));
    ChallengeItem* row = Row(*list, l.id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(shown(row->rewardGroup), l.reward);
    EXPECT_EQ(shown(row->playButton), l.play);
    EXPECT_EQ(shown(row->retryButton), l.retry);
    EXPECT_EQ(shown(row->lockImage), l.lock);
    EXPECT_EQ(shown(row->passText), l.pass);
    EXPECT_EQ(shown(row->bestScoreText), l.best);
    EXPECT_EQ(shown(row->failedText), l.failed);
    EXPECT_EQ(shown(row->reachLevelText), l.reach);
  }
  // The stored 75 seconds read as 1 minute and 15 seconds.
  EXPECT_EQ(Row(*list, 1)->bestScoreText->text(), "BEST SCORE\n01:15");
  EXPECT_EQ(Row(*list, 5)->reachLevelText->text(), "REACH\nLEVEL 21");
  EXPECT_EQ(Row(*list, 2)->coinRewardText->text(), "<sprite=0>150");
  ChallengeItem* funnel = Row(*list, 3);
  EXPECT_FALSE(shown(funnel->coinRewardText)) << "a ball reward shows the skin's icon";
  EXPECT_TRUE(shown(funnel->ballRewardImage));
  EXPECT_EQ(funnel->ballRewardImage->sprite(), Challenge(3).ball->MarketIcon);
  // No state was seeded for the funnel, so this 1 was written while the list filled its rows.
  EXPECT_EQ(Stored(StateKey(3)), 1) << "the list's reading unlocked it";
}

TEST_F(ChallengePopupsTest, TheBestScoreReadsAsMinutesAndSeconds) {
  // The cases cross the places where padding matters: 599 is the last time with a one-digit
  // minute, and 605 needs two digits for the minutes but a zero before the 5.
  const std::pair<int, const char*> cases[] = {
      {0, "00:00"}, {14, "00:14"}, {75, "01:15"}, {599, "09:59"}, {605, "10:05"}};
  for (const auto& [seconds, text] : cases)
    EXPECT_EQ(ChallengeItem::FormatBestScore(seconds), text);
}

TEST_F(ChallengePopupsTest, TheFirstWinPaysOnceAndLaterWinsOnlyImproveTheBestTime) {
  // The pillar: 60 seconds for 250 coins.
  StartGame(AdMode::FailLoad, {{UserDataManager::CurrentLevelKey, 20}});
  ASSERT_EQ(Challenge(5).time, 60);
  // `shown` is the time left on the HUD at the win, while `best` is the time used that the store
  // must hold afterwards, so a lower best is better.
  struct Win {
    int shown, best;
    bool pays;
  };
  // With 60 seconds to play, 46 left is 14 used and becomes the first best. Then 50 left is 10
  // used and improves it, and 40 left is 20 used, so the 10 stays.
  const Win wins[] = {{46, 14, true}, {50, 10, false}, {40, 10, false}};
  int paid = 0;
  for (const Win& w : wins) {
    SCOPED_TRACE("a win with " + std::to_string(w.shown) + " shown");
    const int balance = Balance();
    PopupWinChallenge* won = WinShowing(5, w.shown);
    ASSERT_NE(won, nullptr);
    // Checked before the claim: the best time is stored by the win itself, not by the button.
    EXPECT_EQ(Stored(ScoreKey(5)), w.best);
    // Passed with the win; a first pass leaves its reward waiting for the claim.
    EXPECT_EQ(Stored(StateKey(5)), 2);
    // The pending key holds the challenge's id until the reward is claimed; -1 is just the default
    // read when the key is absent.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PendingChallenge", -1), w.pays ? 5 : -1);
    EXPECT_EQ(won->IsNewPassed(), w.pays);
    EXPECT_EQ(won->rewardGroup->activeSelf(), w.pays);
    // A repeat win has nothing to claim, so its button carries the OK sprite instead.
    EXPECT_EQ(won->imageButtonClaim->sprite() == won->okSprite, !w.pays);
    EXPECT_FALSE(Level().gamePanel->gameObject().activeSelf());
    Claim(*won);
    EXPECT_EQ(Open<PopupWinChallenge>(), nullptr);
    EXPECT_EQ(Stored(StateKey(5)), 2);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("PendingChallenge")) << "paid with the claim";
    EXPECT_FALSE(Level().IsChallenge());
    EXPECT_FALSE(Level().timerPanel->activeSelf());
    // Claiming also ends the challenge and brings back the normal level for the stored level 20.
    EXPECT_EQ(LevelCreator::Instance()->Level(), LevelCreator::Instance()->LevelTableFor(20));
    paid += w.pays ? 250 : 0;
    EXPECT_EQ(Balance(), balance + (w.pays ? 250 : 0));
    const auto events = EventsNamed("win_challenge");
    // Events add up over the three rounds, so the count stays at one only if the later wins report
    // nothing.
    ASSERT_EQ(events.size(), 1u) << "only the first pass is reported";
    EXPECT_EQ(events[0].parameters.at("id"), EventValue(5));
  }
  EXPECT_EQ(paid, 250);
}

TEST_F(ChallengePopupsTest, ABallRewardUnlocksTheSkinWithoutPuttingItInUse) {
  StartGame(AdMode::FailLoad, {{UserDataManager::CurrentLevelKey, 12}});
  const auto skin = Challenge(3).ball;
  ASSERT_FALSE(skin->IsUnlocked());
  // Taken before the win, so the last check can tell unlocking a skin from selecting it.
  const auto inUse = MarketManager::Instance()->CurrentBall();
  PopupWinChallenge* won = WinShowing(3, 30);
  ASSERT_NE(won, nullptr);
  EXPECT_EQ(won->ballIcon->sprite(), skin->MarketIcon);
  EXPECT_FALSE(won->coinText->gameObject().activeSelf());
  Claim(*won);
  EXPECT_TRUE(skin->IsUnlocked());
  EXPECT_EQ(MarketManager::Instance()->CurrentBall(), inUse);
}

struct OfferCase {
  const char* name;
  const char* button;
  // Whether the button starts the challenge; the checks after the tap all follow from this one
  // flag.
  bool plays;
};

class OfferTest : public ChallengePopupsTest, public ::testing::WithParamInterface<OfferCase> {};

// The level built after the second win reaches level 3, where the cup unlocks.
TEST_P(OfferTest, TheLevelBuiltAtItsUnlockLevelOffersTheChallenge) {
  StartGame(AdMode::FailLoad, {{UserDataManager::CurrentLevelKey, 2}});
  // The start panel is put away as it would be after a played level, so that the later checks show
  // whether the offer holds it back or lets it return.
  Level().tapToStartPanel->gameObject().SetActive(false);
  // Cleaning the finished level leads to the next one being built, and that is when the offer
  // appears.
  Level().CleanLevel();
  RunFor(0.5f);
  PopupPlayChallenge* offer = Open<PopupPlayChallenge>();
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(Catalogue().CurrentChallenge(), &Challenge(1));
  EXPECT_EQ(offer->timeText->text(), "30 SECONDS");
  EXPECT_EQ(offer->coinText->text(), "100 <sprite=0>");
  EXPECT_FALSE(offer->ballIcon->gameObject().activeSelf());
  EXPECT_FALSE(TapToStartShown());

  Tap(*engine::GameObject::Find(std::string("Canvas/PopupLayer/PopupPlayChallenge/Panel/") +
                                GetParam().button));
  EXPECT_EQ(Open<PopupPlayChallenge>(), nullptr);
  EXPECT_EQ(Level().IsChallenge(), GetParam().plays);
  EXPECT_EQ(TapToStartShown(), !GetParam().plays);
  // Starting an attempt stores Failed at once, so leaving it midway already counts as a failure;
  // only a win turns it into a pass. Closing the offer leaves the challenge at 1, unlocked.
  EXPECT_EQ(Stored(StateKey(1)), GetParam().plays ? 3 : 1);
  EXPECT_EQ(Level().waitPanel->activeSelf(), GetParam().plays);
}

INSTANTIATE_TEST_SUITE_P(Ways, OfferTest,
                         ::testing::Values(OfferCase{"Later", "Close", false},
                                           OfferCase{"Play", "Play", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlaySecondsTest, TheTimeReadsAsTheShortestDecimal) {
  EXPECT_EQ(PopupPlayChallenge::FormatSeconds(60), "60");
  // A fraction is kept when there is one, while 60 above shows no decimal point.
  EXPECT_EQ(PopupPlayChallenge::FormatSeconds(30.5f), "30.5");
}

struct RetryCase {
  const char* name;
  AdMode mode;
  bool plays;
};

class ListRetryTest : public ChallengePopupsTest,
                      public ::testing::WithParamInterface<RetryCase> {};

TEST_P(ListRetryTest, AFailedChallengeIsRetriedFromTheListAfterAVideo) {
  const RetryCase& c = GetParam();
  StartGame(c.mode, {{UserDataManager::CurrentLevelKey, 2}, {"challengeState1", 3}});
  // The result is ignored on purpose, since in the NoneReady case no video ever loads and the tap
  // must still be tried.
  WaitForVideo(3);
  PopupChallenge* list = OpenList();
  ASSERT_NE(list, nullptr);
  ChallengeItem* row = Row(*list, 1);
  // Checked through the parents as well, because the tap below needs a button that is really on
  // screen.
  ASSERT_TRUE(row->retryButton->activeInHierarchy());
  Tap(*row->retryButton);
  WatchVideo();
  EXPECT_EQ(Level().IsChallenge(), c.plays);
  // The list gives way only when the attempt starts; without a watched video it stays open.
  EXPECT_EQ(Open<PopupChallenge>() == nullptr, c.plays);
  const auto watched = EventsNamed("video_ads_watch");
  // The watch event is reported only for a video seen to its end, so the closed and the missing
  // video both leave none.
  ASSERT_EQ(watched.size(), c.plays ? 1u : 0u);
  if (c.plays) {
    EXPECT_EQ(watched[0].parameters.at("placement"), EventValue("retry_challenge"));
  }
}

INSTANTIATE_TEST_SUITE_P(Videos, ListRetryTest,
                         ::testing::Values(RetryCase{"Watched", AdMode::Watch, true},
                                           RetryCase{"Closed", AdMode::Close, false},
                                           RetryCase{"NoneReady", AdMode::FailLoad, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace challenges_test
