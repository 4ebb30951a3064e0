#include <gtest/gtest.h>

#include <vector>

#include "levelplay/Ball.h"
#include "platform/Transform.h"
#include "sound/PopupSettings.h"
#include "tests/levelplay/FirstHourWorld.h"

namespace first_hour_test {
namespace {

using engine::AdMode;

class SettingsPauseTest : public FirstHourWorld {
 protected:
  std::vector<engine::Vector3> BallPositions() const {
    std::vector<engine::Vector3> at;
    for (Ball* b : engine->FindObjectsOfType<Ball>()) at.push_back(b->transform().position());
    return at;
  }
  void OpenSettings() {
    TapHud("Top/Settings");
    ASSERT_NE(Open<PopupSettings>(), nullptr);
    RunFor(0.4f);  // it pops up, on real time
  }
  void CloseSettings() { Tap("Canvas/PopupLayer/PopupSettings/Panel/Close"); }
};

// A ball in mid-fall stays where it is while the settings are open, the settings themselves
// still pop up and take their presses, and the fall goes on from there once they close.
TEST_F(SettingsPauseTest, PlayStandsStillWhileTheSettingsAreOpen) {
  Play(AdMode::FailLoad);
  DropUntil(Remaining() - 1);
  RunFor(0.2f);  // falling
  OpenSettings();
  const double gameTime = engine->time();
  const auto before = BallPositions();
  ASSERT_FALSE(before.empty());
  RunFor(2.6f);
  EXPECT_EQ(engine->time(), gameTime);
  EXPECT_EQ(BallPositions(), before);
  EXPECT_EQ(Open<PopupSettings>()->popupContent->transform().localScale(), engine::Vector3(1))
      << "it grew in all the same";

  CloseSettings();
  EXPECT_EQ(Open<PopupSettings>(), nullptr);
  EXPECT_FALSE(engine->gameTimeHeld());
  RunFor(0.3f);
  EXPECT_NE(BallPositions(), before) << "the fall goes on";
}

// The pause and a video hold game time each for itself: a video that ends while the settings
// are open leaves the game standing, and so do the settings closed under a video.
TEST_F(SettingsPauseTest, ThePauseAndAVideoHoldTimeEachForItself) {
  Play(AdMode::FailLoad);
  OpenSettings();
  engine->HoldGameTime(true);  // a video comes up
  engine->HoldGameTime(false);
  EXPECT_TRUE(engine->gameTimeHeld()) << "the settings are still open";
  engine->HoldGameTime(true);
  CloseSettings();
  EXPECT_TRUE(engine->gameTimeHeld()) << "the video still covers the game";
  engine->HoldGameTime(false);
  EXPECT_FALSE(engine->gameTimeHeld());
}

}  // namespace
}  // namespace first_hour_test
