/*
 * Checks the haptics service on a platform without haptics, where a request can be recorded but
 * nothing is played. Recording is off until RecordPlayed() is called and ends with the run, so the
 * fixture turns it on after booting and a test that boots again has to repeat the call. The kinds
 * are also read from JSON by name and turned back into text.
 */
#include "platform/FieldReader.h"
#include "platform/services/HapticsService.h"

#include <SDL.h>
#include <gmock/gmock.h>

#include "tests/support/TestWorld.h"

namespace {

using engine::HapticKind;
using engine::HapticsService;
using ::testing::ElementsAre;

class HapticsServiceTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    // Without this call the record would stay empty and the tests that read it would fail. The
    // default limit must hold at least seven entries, the most that a test here expects to find.
    HapticsService::Current().RecordPlayed();
  }
};

TEST_F(HapticsServiceTest, RecordsEveryRequestedKindInOrderAndPlaysNothing) {
  auto& haptics = HapticsService::Current();
  EXPECT_FALSE(haptics.supported());
  haptics.Play(HapticKind::MediumImpact);
  haptics.Play(HapticKind::LightImpact);
  haptics.Play(HapticKind::MediumImpact);
  EXPECT_THAT(
      HapticsService::Current().played(),
      ElementsAre(HapticKind::MediumImpact, HapticKind::LightImpact, HapticKind::MediumImpact));
  EXPECT_EQ(haptics.Count(HapticKind::MediumImpact), 2);
  EXPECT_EQ(haptics.Count(HapticKind::Failure), 0);
  haptics.Clear();
  EXPECT_TRUE(haptics.played().empty());
}

TEST_F(HapticsServiceTest, NeverFallsBackToAVibrationOrAGamepadRumble) {
  // The values 0 to 6 are the seven kinds, the same number as in the table of names below.
  for (int k = 0; k < 7; ++k) HapticsService::Current().Play(static_cast<HapticKind>(k));
  // SDL returns the subsystems of this mask that are initialised, so 0 means that none of the
  // three was started.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_HAPTIC | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0u);
  EXPECT_EQ(HapticsService::Current().played().size(), 7u);
}

TEST_F(HapticsServiceTest, AValueOutsideTheLibrarysKindsIsIgnored) {
  // 7 is the first value past the last kind and -1 lies just below the first, so both ends of the
  // range are tried.
  HapticsService::Current().Play(static_cast<HapticKind>(7));
  HapticsService::Current().Play(static_cast<HapticKind>(-1));
  EXPECT_TRUE(HapticsService::Current().played().empty());
}

TEST_F(HapticsServiceTest, EachRunStartsWithAnEmptyRecord) {
  HapticsService::Current().Play(HapticKind::Success);
  // A new run drops the recorded kinds, and recording has to be asked for again before the next
  // Play() is remembered.
  Boot();
  EXPECT_TRUE(HapticsService::Current().played().empty());
  HapticsService::Current().RecordPlayed();
  HapticsService::Current().Play(HapticKind::Failure);
  EXPECT_THAT(HapticsService::Current().played(), ElementsAre(HapticKind::Failure));
}

TEST_F(HapticsServiceTest, KindsAreNamedAsDataFilesSpellThem) {
  struct Case {
    const char* name;
    HapticKind kind;
  };
  const Case cases[] = {
      {"Selection", HapticKind::Selection},     {"Success", HapticKind::Success},
      {"Warning", HapticKind::Warning},         {"Failure", HapticKind::Failure},
      {"LightImpact", HapticKind::LightImpact}, {"MediumImpact", HapticKind::MediumImpact},
      {"HeavyImpact", HapticKind::HeavyImpact}};
  // Each name is taken both ways, from text to kind and back, so the reader and EnumName() cannot
  // drift apart unnoticed.
  for (const auto& c : cases) {
    HapticKind read = HapticKind::Selection;
    engine::ReadContext ctx;
    engine::ReadValue(engine::Json(c.name), read, ctx);
    EXPECT_EQ(read, c.kind) << c.name;
    EXPECT_STREQ(engine::EnumName(c.kind), c.name);
  }
  HapticKind read{};
  engine::ReadContext ctx;
  // An unknown name is an error and does not fall back to a default kind, so a misspelt data file
  // is noticed.
  EXPECT_THROW(engine::ReadValue(engine::Json("None"), read, ctx), engine::DataError);
}

// Every tap of a spawner asks for a haptic: nothing is remembered unless a test asks, and then
// only the latest requests.
TEST_F(HapticsServiceTest, RemembersOnlyTheLatestRequestsAndOnlyWhenAsked) {
  auto& haptics = HapticsService::Current();
  // A limit of zero turns recording off: a thousand requests leave nothing behind.
  haptics.RecordPlayed(0);
  for (int i = 0; i < 1000; ++i) haptics.Play(HapticKind::LightImpact);
  EXPECT_TRUE(haptics.played().empty());
  // With room for two, each new request pushes out the oldest. After 1000 light impacts and one
  // success, the last light impact and the success remain.
  haptics.RecordPlayed(2);
  for (int i = 0; i < 1000; ++i) haptics.Play(HapticKind::LightImpact);
  haptics.Play(HapticKind::Success);
  EXPECT_THAT(haptics.played(), ElementsAre(HapticKind::LightImpact, HapticKind::Success));
}

}  // namespace
