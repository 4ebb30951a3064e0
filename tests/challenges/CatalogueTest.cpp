/*
 * Runs a started game against its challenge catalogue and checks order, unlocking, stored states
 * and the refusal of bad records. StartGame seeds the store, and reading a challenge's State() is
 * what does the unlocking: it compares the player's level with levelToUnlock, writes the new state
 * and sets a mark that the next reading clears. Because of that side effect, the order of the
 * readings in these tests is part of what they check. In the store 0 stands for locked, 1 for
 * unlocked, 2 for passed and 3 for failed.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/AssetDatabase.h"
#include "platform/Fields.h"
#include "tests/challenges/ChallengeWorld.h"

namespace challenges_test {
namespace {

using engine::AdMode;

class CatalogueTest : public ChallengeWorld {};

TEST_F(CatalogueTest, ListsTheChallengesInCatalogueOrderWithIdsOfTheirOwn) {
  StartGame(AdMode::FailLoad);
  const auto& list = Catalogue().ChallengeDetailList();
  ASSERT_GE(list.size(), 8u);
  EXPECT_EQ(&list, &Catalogue().ChallengeDetailList()) << "copied once and kept";
  int rewardsBall = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    // The stored level 39 used by the search test below is level 40, so this upper bound is what
    // makes the whole list unlockable there.
    EXPECT_LE(list[i]->levelToUnlock, 40);
    if (i > 0) {
      // Strictly rising levels mean that no two challenges unlock at the same level.
      EXPECT_GT(list[i]->levelToUnlock, list[i - 1]->levelToUnlock);
    }
    rewardsBall += list[i]->rewardType == RewardType::Ball;
    // Comparing with the earlier entries alone still covers each pair once. Ids must differ
    // because the stored state and score are keyed by them.
    for (size_t k = 0; k < i; ++k) EXPECT_NE(list[i]->id, list[k]->id);
  }
  EXPECT_GE(rewardsBall, 2);
}

struct UnlockCase {
  const char* name;
  int storedLevel;  // 0-based, as the store keeps it
  ChallengeState state;
  // The number expected under the state key after the first reading; 0 also covers a key that was
  // never written.
  int stored;
};

class UnlockTest : public CatalogueTest, public ::testing::WithParamInterface<UnlockCase> {};

// The bowl challenge unlocks at level 7: stored level 6.
TEST_P(UnlockTest, UnlocksOnTheFirstReadingFromItsLevelAndMarksItNewForOneReading) {
  const UnlockCase& c = GetParam();
  StartGame(AdMode::FailLoad, {{UserDataManager::CurrentLevelKey, c.storedLevel}});
  const ChallengeDetail& bowl = Challenge(2);
  ASSERT_EQ(bowl.levelToUnlock, 7);
  // This first reading does the unlocking, so the store and the mark have to be checked after it
  // and before the second reading below.
  EXPECT_EQ(bowl.State(), c.state);
  EXPECT_EQ(Stored(StateKey(2)), c.stored);
  EXPECT_EQ(bowl.IsNewUnlocked, c.state == ChallengeState::Unlocked);
  EXPECT_EQ(bowl.State(), c.state);
  EXPECT_FALSE(bowl.IsNewUnlocked) << "the next reading clears the mark";
}

// Stored levels are one less than the level shown: 5 is level 6, one short of the bowl's 7, while
// 6 is level 7 and just enough.
INSTANTIATE_TEST_SUITE_P(Levels, UnlockTest,
                         ::testing::Values(UnlockCase{"Below", 5, ChallengeState::Locked, 0},
                                           UnlockCase{"AtItsLevel", 6, ChallengeState::Unlocked, 1},
                                           UnlockCase{"Beyond", 30, ChallengeState::Unlocked, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueTest, FindsOneNewlyUnlockedChallengePerSearchInCatalogueOrder) {
  StartGame(AdMode::FailLoad, {{UserDataManager::CurrentLevelKey, 39}});
  const auto& list = Catalogue().ChallengeDetailList();
  for (const ChallengeDetail* expected : list) {
    // Each search returns the first challenge whose reading sets the mark. Those found earlier are
    // already stored as unlocked, so the next search passes over them and reaches the following
    // entry.
    EXPECT_EQ(Catalogue().GetNewChallengeUnlocked(), expected);
    if (expected != list.back()) {
      // The last entry is left out because its own search does read it, and so stores 1.
      EXPECT_EQ(Stored(StateKey(list.back()->id)), 0) << "the search stops at the first it finds";
    }
  }
  EXPECT_EQ(Catalogue().GetNewChallengeUnlocked(), nullptr);
}

TEST_F(CatalogueTest, AListOpenedBeforeTheSearchTakesTheNewMark) {
  StartGame(AdMode::FailLoad, {{UserDataManager::CurrentLevelKey, 2}});
  PopupChallenge* list = OpenList();
  ASSERT_NE(list, nullptr);
  // Opening the list read the cup's state, which stored the unlock and used up its one marked
  // reading.
  EXPECT_EQ(Stored(StateKey(1)), 1);
  Tap(*engine::GameObject::Find("Canvas/PopupLayer/PopupChallenge/Panel/Close"));
  EXPECT_EQ(Open<PopupChallenge>(), nullptr);

  // The search reads the cup a second time, finds the mark cleared and reports nothing, although
  // the challenge stays unlocked.
  EXPECT_EQ(Catalogue().GetNewChallengeUnlocked(), nullptr);
  EXPECT_EQ(Challenge(1).State(), ChallengeState::Unlocked);
}

TEST_F(CatalogueTest, AStoredNumberItNeverWritesReadsLockedAndStaysUntilAStateIsWritten) {
  // Stored level 10 is well past the cup's unlock level, so a stored 0 would turn into 1 here. The
  // 7 is not taken for 0 and is left as it is.
  StartGame(AdMode::FailLoad, {{UserDataManager::CurrentLevelKey, 10}, {"challengeState1", 7}});
  EXPECT_EQ(Challenge(1).State(), ChallengeState::Locked);
  EXPECT_EQ(Stored(StateKey(1)), 7);
  Challenge(1).SetState(ChallengeState::Failed);
  EXPECT_EQ(Stored(StateKey(1)), 3);
}

TEST_F(CatalogueTest, APassedChallengeStaysPassedWhenFailedIsWritten) {
  StartGame(AdMode::FailLoad, {{"challengeState1", 2}});
  // Failed is dropped when the stored state is Passed, so losing a replay cannot take a pass away.
  Challenge(1).SetState(ChallengeState::Failed);
  EXPECT_EQ(Challenge(1).State(), ChallengeState::Passed);
  Challenge(1).SetState(ChallengeState::Unlocked);
  EXPECT_EQ(Stored(StateKey(1)), 1) << "only Failed spares a pass";
}

struct BadData {
  const char* name;
  const char* json;
  // A piece of the error message that must appear, enough to tell which rule refused the record.
  const char* says;
};

class BadDataTest : public CatalogueTest, public ::testing::WithParamInterface<BadData> {};

TEST_P(BadDataTest, ARecordThatCannotBePlayedOrPaidIsRefusedNamingTheField) {
  StartGame(AdMode::FailLoad);
  ChallengeDetail detail;
  engine::ReadContext ctx;
  // The reader puts this name in front of its message, which the UnknownRewardKind case expects in
  // full.
  ctx.file = "challenges/Bad.json";
  try {
    engine::ReadFields(engine::Json::parse(GetParam().json), detail, ctx);
    // Reached only if the record was read without an error, which fails the test.
    FAIL() << "accepted";
  } catch (const engine::DataError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
  }
}

// The time limits are tried just outside the range: 0.5 and 3601 against 1 to 3600.
INSTANTIATE_TEST_SUITE_P(
    Records, BadDataTest,
    ::testing::Values(
        BadData{"NoLevel", R"({"id": 9, "time": 30, "coin": 10})", "challengeLevel"},
        BadData{
            "BallWithoutBall",
            R"({"id": 9, "time": 30, "rewardType": "Ball", "challengeLevel": "levels/ChallengeCup"})",
            "needs the ball type it grants"},
        BadData{"NoCoins", R"({"id": 9, "time": 30, "challengeLevel": "levels/ChallengeCup"})",
                "coin"},
        BadData{"TooShort",
                R"({"id": 9, "time": 0.5, "coin": 5, "challengeLevel": "levels/ChallengeCup"})",
                "1 to 3600 seconds, found 0.5"},
        BadData{"TooLong",
                R"({"id": 9, "time": 3601, "coin": 5, "challengeLevel": "levels/ChallengeCup"})",
                "1 to 3600 seconds, found 3601"},
        BadData{
            "CoinsPastAnyBalance",
            R"({"id": 9, "time": 30, "coin": 2000000000, "challengeLevel": "levels/ChallengeCup"})",
            "1 to 100000"},
        BadData{
            "LevelZero",
            R"({"id": 9, "time": 30, "coin": 5, "levelToUnlock": 0, "challengeLevel": "levels/ChallengeCup"})",
            "levelToUnlock"},
        // A kind this build does not know must not be paid as another.
        BadData{
            "UnknownRewardKind",
            R"({"id": 9, "time": 30, "coin": 5, "rewardType": "Gem", "challengeLevel": "levels/ChallengeCup"})",
            "challenges/Bad.json: field 'rewardType': expected one of: Coin, Ball"},
        BadData{
            "UnknownField",
            R"({"id": 9, "time": 30, "coin": 5, "challengeLevel": "levels/ChallengeCup", "reward": 5})",
            "unknown field"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace challenges_test
