#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "challenges/ChallengeDetail.h"
#include "challenges/ChallengeItem.h"
#include "challenges/PopupChallenge.h"
#include "levelplay/Ball.h"
#include "levelplay/LineChecker.h"
#include "levelplay/OutOfBallsPanel.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/AdNetwork.h"
#include "sound/PopupSettings.h"
#include "tests/levelplay/FirstHourWorld.h"

namespace first_hour_test {
namespace {

using engine::AdMode;
using engine::EventValue;

const std::string kCard = "Canvas/GamePanel/OutOfBallsPanel/Card";

// The first level's four balls dropped into the cup, and its line then lowered through the
// pile: every count spent and the balls stuck out above the line, a try that cannot be won.
class OutOfBallsTest : public FirstHourWorld {
 protected:
  void LoseTheTry(AdMode mode = AdMode::FailLoad,
                  const std::vector<std::pair<std::string, int>>& prefs = {}) {
    Play(mode, prefs);
    DropAllUnderASunkenLine();
  }
  // The balls but one dropped and settled, the line lowered through them, and the last dropped.
  void DropAllUnderASunkenLine() {
    DropUntil(1);
    RunFor(1.5f);
    Sink();
    DropUntil(0);
  }
  // Lowers the line below the tops of the balls in play.
  void Sink() {
    float lowest = 1e9f;
    for (Ball* b : Balls()) lowest = std::min(lowest, b->GetPosition().y);
    Level().lineChecker->SetPosition(lowest);
  }
  std::vector<Ball*> Balls() const {
    std::vector<Ball*> in;
    for (Ball* b : engine->FindObjectsOfType<Ball>()) in.push_back(b);
    return in;
  }
  bool CardShown() const { return Shown(kCard) != nullptr; }
  size_t Fails() const { return EventsNamed("level_fail").size(); }
  // Takes a ball out over the floor beside the pod, where it bursts and its count comes back.
  void ThrowOut() {
    Ball* ball = Balls().front();
    ball->physicsBody()->MovePosition({6, -0.4f, ball->GetPosition().z});
    ASSERT_TRUE(RunUntil([this] { return Remaining() == 1; }, 3));
  }
};

// Two seconds of a ball stuck above the line with every count spent bring the card, once, with
// "level_fail" for the level; its RESTART starts the try again, and a new try that fails is a
// failure of its own.
TEST_F(OutOfBallsTest, ALostTryIsAnsweredAndRestartedFromTheCard) {
  LoseTheTry();
  RunFor(1.8f);
  EXPECT_FALSE(CardShown()) << "not before two seconds";
  EXPECT_EQ(Fails(), 0u);
  RunFor(0.4f);
  ASSERT_TRUE(CardShown());
  ASSERT_EQ(Fails(), 1u);
  EXPECT_EQ(EventsNamed("level_fail")[0].parameters.at("level"), EventValue(1));
  EXPECT_NE(engine->FindByPath(kCard + "/Restart")->transform().localScale(), engine::Vector3(1))
      << "RESTART pulses";
  RunFor(5);
  EXPECT_EQ(Fails(), 1u) << "once per try";

  Tap(kCard + "/Restart");
  EXPECT_FALSE(CardShown());
  EXPECT_EQ(Remaining(), 4);
  EXPECT_EQ(engine->FindByPath(kCard + "/Restart", true)->transform().localScale(),
            engine::Vector3(1));
  DropUntil(0);
  RunFor(2.2f);
  EXPECT_TRUE(CardShown());
  EXPECT_EQ(Fails(), 2u) << "the new try failed too";
}

// A ball that falls out gives its count back and the card goes; the pile settled below the
// line sends it away as well, and neither makes the try fail twice.
TEST_F(OutOfBallsTest, TheCardGoesWhenTheTryMovesOn) {
  LoseTheTry();
  RunFor(2.2f);
  ASSERT_TRUE(CardShown());
  ThrowOut();
  EXPECT_FALSE(CardShown());
  DropUntil(0);
  RunFor(2.2f);
  ASSERT_TRUE(CardShown());
  EXPECT_EQ(Fails(), 1u);

  Level().lineChecker->SetPosition(10);  // the pile fits after all
  RunFor(0.2f);
  EXPECT_FALSE(CardShown());
}

// The card's SHAKE and BOOM are the HUD's own: the free shake shakes and takes the free use, the
// card steps aside for it and for the boom's choice of a ball, and the next use shows what it
// costs, as on the HUD.
TEST_F(OutOfBallsTest, TheCardsToolsAreTheHudsOwn) {
  LoseTheTry(AdMode::FailLoad);
  RunFor(2.2f);
  ASSERT_TRUE(CardShown());
  ASSERT_TRUE(Shown(kCard + "/Shake/Ready")) << "free, as on the HUD";
  Tap(kCard + "/Shake");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("ShakeButtonFree", 0), 1);
  EXPECT_FALSE(CardShown()) << "the shake gets its chance";
  RunFor(2.3f);
  ASSERT_TRUE(CardShown()) << "still stuck";
  EXPECT_FALSE(Shown(kCard + "/Shake/Ready"));
  EXPECT_TRUE(Shown(kCard + "/Shake/Video"));
  EXPECT_TRUE(Shown(kCard + "/Shake/NoVideo")) << "no video loads in this mode";

  Tap(kCard + "/Boom");
  EXPECT_TRUE(Level().isBoomMode);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("BoomButtonFree", 0), 1);
  RunFor(3);
  EXPECT_FALSE(CardShown()) << "the boom waits for its ball";
  TapHud("Boom");  // called off: the use comes back
  EXPECT_FALSE(Level().isBoomMode);
  RunFor(2.3f);
  EXPECT_TRUE(CardShown());
  EXPECT_TRUE(Shown(kCard + "/Boom/Ready"));
}

// One thing at a time: the card makes way for the settings and comes back after them; the
// HUD's buttons and the spawners under it take their presses as before.
TEST_F(OutOfBallsTest, TheCardStepsAsideForPopupsAndBlocksNothing) {
  LoseTheTry();
  RunFor(2.2f);
  ASSERT_TRUE(CardShown());
  TapHud("Top/Settings");
  EXPECT_FALSE(CardShown());
  RunFor(0.4f);
  Tap("Canvas/PopupLayer/PopupSettings/Panel/Close");
  EXPECT_TRUE(CardShown());

  TapHud("Top/Restart");
  EXPECT_EQ(Remaining(), 4) << "the HUD's restart still works";
  EXPECT_FALSE(CardShown());
}

// A challenge has no boom; the card offers the shake and the restart, and sends no
// "level_fail" (its time-out is its failure).
TEST_F(OutOfBallsTest, AChallengeOffersNoBoom) {
  Play(AdMode::FailLoad, {{UserDataManager::CurrentLevelKey, 2}});
  TapHud("Challenges");
  RunFor(0.4f);  // the list pops up
  PopupChallenge* list = Open<PopupChallenge>();
  ASSERT_NE(list, nullptr);
  ChallengeItem* cup = nullptr;
  for (const auto& row : list->challengeItems) {
    if (row && row->challengeDetail()->id == 1) cup = row.Get();
  }
  ASSERT_NE(cup, nullptr);
  Tap(*cup->playButton);
  ASSERT_TRUE(Level().IsChallenge());
  ASSERT_TRUE(RunUntil([] { return !Level().waitPanel->activeSelf(); }, 6));
  DropAllUnderASunkenLine();
  RunFor(2.2f);
  ASSERT_TRUE(CardShown());
  EXPECT_FALSE(Shown(kCard + "/Boom"));
  EXPECT_TRUE(Shown(kCard + "/Shake"));
  EXPECT_EQ(Fails(), 0u);
}

}  // namespace
}  // namespace first_hour_test
