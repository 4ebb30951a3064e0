/*
 * Tests a Reward in three respects: how it fills a place made of an image and a label, what paying
 * it does to the balance, the store and the log, and which rewards its data check refuses. The
 * fixture first brings up the UserDataManager, since the balance is read through its shared
 * instance. The look and data tests run over tables whose rows build their reward inside the
 * running test. The payment tests pay in sequence within one test, so each expected balance builds
 * on the payment before it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "foundation/RegisterFoundationTypes.h"
#include "foundation/UserDataManager.h"
#include "market/BallType.h"
#include "market/RegisterMarketTypes.h"
#include "market/Reward.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Log.h"
#include "platform/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "tests/support/TestWorld.h"

using engine::LogLevel;

namespace {

// Each call makes a new ball type, so a test that needs the same ball twice must keep the pointer.
// The tests look for its values again: the id gives the words "ball 7", and the sprite name
// "Ball7" is what the image must carry after a ball was shown.
std::shared_ptr<const BallType> Ball7() {
  auto ball = std::make_shared<BallType>();
  ball->Id = 7;
  ball->UnlockType = UnlockType::Follow;
  ball->MarketIcon = engine::Sprite(std::make_shared<engine::SpriteAsset>("Ball7", "Ball7.svg"));
  return ball;
}

// A player's data and a reward place (an image and a label, as the popups hold them).
class RewardTest : public testing_support::TestWorld {
 protected:
  // Brings the world to the point where a reward can be paid and shown. The UserDataManager is
  // added and the world stepped once before its instance is asked for. A failed ASSERT here keeps
  // the test body from running, so Balance() does not go through a null instance.
  void SetUp() override {
    RegisterFoundationTypes();
    RegisterMarketTypes();
    TestWorld::SetUp();
    Make("UserDataManager").AddComponent<UserDataManager>();
    Step();
    ASSERT_NE(UserDataManager::Instance(), nullptr);
    picture = &Make("Ball").AddComponent<engine::Image>();
    text = &Make("Coins").AddComponent<engine::Label>();
    // A known text, so that a test can tell an untouched label from a written one: the ball rows
    // expect "before" to be still there.
    text->SetText("before");
  }

  // Asks the instance anew at each call, so it gives the balance after the latest payment.
  double Balance() const { return UserDataManager::Instance()->Currency(); }

  // Plain addresses of components that live on objects of the test world; the fixture does not
  // delete them.
  engine::Image* picture = nullptr;
  engine::Label* text = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The look

struct LookCase {
  const char* name;
  // A function and not a finished Reward, because googletest builds the table before any SetUp has
  // run. The reward and its ball type are therefore made when the test calls it.
  std::function<Reward()> reward;
  Reward::Layout layout;
  // True for the ball kind even without a skin. The label is expected to be active exactly when
  // this is false.
  bool showsPicture;
  const char* text;  // the label's text afterwards
  bool pictureSet;   // the image took the reward's picture
};

class RewardLookTest : public RewardTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(RewardLookTest, ShowsTheFittingPartOfItsPlaceAndHidesTheOther) {
  const LookCase& c = GetParam();
  const Reward reward = c.reward();
  reward.ShowOn(picture, text, c.layout);

  EXPECT_EQ(picture->gameObject().activeSelf(), c.showsPicture);
  EXPECT_EQ(text->gameObject().activeSelf(), !c.showsPicture);
  EXPECT_EQ(reward.ShowsAsPicture(), c.showsPicture);
  // Checked for the hidden label too: showing a ball must switch the label off without writing to
  // it.
  EXPECT_EQ(text->text(), c.text);
  EXPECT_EQ(picture->sprite().name(), c.pictureSet ? "Ball7" : "");

  // Shown again as the other kind, a pooled row keeps no part of the first look on screen.
  const Reward other = c.showsPicture ? Reward::Coins(5) : Reward::Ball(Ball7());
  other.ShowOn(picture, text, c.layout);
  // The reverse of the first expectations, on the same two parts with no reset between. ShowOn
  // must therefore switch a part on as well as off: after Coins(150) the image is inactive, and
  // the ball shown next has to activate it again.
  EXPECT_EQ(picture->gameObject().activeSelf(), !c.showsPicture);
  EXPECT_EQ(text->gameObject().activeSelf(), c.showsPicture);
}

// The row's name becomes part of the test's name, so it must be unique within the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RewardLookTest,
    ::testing::Values(
        LookCase{"CoinsSignFirst", [] { return Reward::Coins(150); }, Reward::Layout::SignFirst,
                 false, "<sprite=0>150", false},
        LookCase{"CoinsAmountFirst", [] { return Reward::Coins(150); }, Reward::Layout::AmountFirst,
                 false, "150 <sprite=0>", false},
        LookCase{"CoinsWideGap", [] { return Reward::Coins(50); },
                 Reward::Layout::AmountThenWideGap, false, "50  <sprite=0>", false},
        LookCase{"Ball", [] { return Reward::Ball(Ball7()); }, Reward::Layout::AmountFirst, true,
                 "before", true},
        // A ball reward whose skin is missing still shows as a ball, with the picture it had.
        LookCase{"BallWithoutItsSkin", [] { return Reward::Ball(nullptr); },
                 Reward::Layout::AmountFirst, true, "before", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Either part may be null: ShowOn skips it and still fills the one that is there.
TEST_F(RewardTest, APlaceWithoutOneOfItsPartsShowsTheOther) {
  Reward::Coins(30).ShowOn(nullptr, text, Reward::Layout::AmountFirst);
  EXPECT_EQ(text->text(), "30 <sprite=0>");
  Reward::Ball(Ball7()).ShowOn(picture, nullptr, Reward::Layout::AmountFirst);
  EXPECT_EQ(picture->sprite().name(), "Ball7");
}

TEST_F(RewardTest, WordsNameEachKindForTheBot) {
  EXPECT_EQ(Reward::Coins(150).Words(), "150 coins");
  EXPECT_EQ(Reward::Ball(Ball7()).Words(), "ball 7");
  // Without a ball type there is no id to name, and the words fall back to -1.
  EXPECT_EQ(Reward::Ball(nullptr).Words(), "ball -1");
}

// ---------------------------------------------------------------------------------------------
// The payment

TEST_F(RewardTest, CoinsArePaidOnceAndLoggedWithTheBalance) {
  // The argument is the reason that the log line repeats after "for". The logged balance is the
  // one after the payment: 0 + 150 gives 150, and the next payment makes it 150 + 20 = 170.
  Reward::Coins(150).Pay("challenge");
  EXPECT_EQ(Balance(), 150);
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Info, "coins +150 for challenge, balance 150"));
  Reward::Coins(20).Pay("chest");
  EXPECT_EQ(Balance(), 170);
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Info, "coins +20 for chest, balance 170"));
}

TEST_F(RewardTest, ABallIsGrantedOnceAndStoredAsUnlocked) {
  // One ball type serves both payments below, so the second one meets the unlock that the first
  // one made.
  const auto ball = Ball7();
  ASSERT_FALSE(ball->IsUnlocked());
  Reward::Ball(ball).Pay("chest");
  EXPECT_TRUE(ball->IsUnlocked());
  // The default of 0 differs from the expected 1, so a key that was not stored cannot pass.
  EXPECT_EQ(engine->store().GetInt("UnlockedBall7", 0), 1);
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Info, "ball Ball7 for chest"));
  EXPECT_EQ(Balance(), 0) << "a ball pays no coins";

  // Owned already: nothing reaches the player, and the ledger lists nothing.
  engine::Log::Clear();
  // The log had to be emptied first, as the line of the first payment also contains "ball Ball7".
  Reward::Ball(ball).Pay("challenge");
  EXPECT_FALSE(engine::Log::Contains(LogLevel::Info, "ball Ball7"));

  // A ball reward without its skin pays nothing rather than something else.
  Reward::Ball(nullptr).Pay("challenge");
  EXPECT_EQ(Balance(), 0);
}

TEST_F(RewardTest, InsideTheCallersTransactionThePaymentWaitsForItsCommit) {
  {
    // The braces set the moment of the commit: the transaction ends with this scope. Pay joins it,
    // so the log line must be missing inside the braces and present after them.
    engine::PlayerPrefs::Transaction action;
    Reward::Coins(90).Pay("triple");
    engine::PlayerPrefs::DeleteKey("PendingWinLevel");
    EXPECT_FALSE(engine::Log::Contains(LogLevel::Info, "coins +90 for triple"))
        << "logged before the commit that holds it";
  }
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Info, "coins +90 for triple, balance 90"));
}

// ---------------------------------------------------------------------------------------------
// The data

struct DataCase {
  const char* name;
  std::function<Reward()> reward;
  const char* says;  // empty: accepted
};

class RewardDataTest : public RewardTest, public ::testing::WithParamInterface<DataCase> {};

// CheckData returns quietly for a reward that can be paid and throws a DataError otherwise. A
// refused row passes when the message contains its text, which may be a part of it, as with "found
// 100001".
TEST_P(RewardDataTest, ARewardThatCannotBePaidIsRefusedNamingItsField) {
  engine::ReadContext ctx;
  ctx.file = "challenges/Bad.json";
  const std::string says = GetParam().says;
  try {
    // The two field names come back in the message, after the file name from the context. The last
    // argument is the highest amount accepted: 10 passes, while 0 and 100001 are refused.
    GetParam().reward().CheckData(ctx, "a challenge", "coin", "ball", 100000);
    // Reached when nothing was thrown, so a row that expects a refusal fails here.
    EXPECT_TRUE(says.empty()) << "accepted";
  } catch (const engine::DataError& e) {
    EXPECT_FALSE(says.empty()) << e.what();
    EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RewardDataTest,
    ::testing::Values(
        DataCase{"Coins", [] { return Reward::Coins(10); }, ""},
        DataCase{"NoCoins", [] { return Reward::Coins(0); },
                 "challenges/Bad.json: field 'coin': expected the coins a challenge of reward type "
                 "Coin grants (1 to 100000), found 0"},
        DataCase{"TooManyCoins", [] { return Reward::Coins(100001); }, "found 100001"},
        DataCase{"Ball", [] { return Reward::Ball(Ball7()); }, ""},
        DataCase{"NoBall", [] { return Reward::Ball(nullptr); },
                 "challenges/Bad.json: field 'ball': missing: a challenge of reward type Ball "
                 "needs the ball type it grants"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
