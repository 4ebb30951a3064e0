#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <string>

#include "game/GameStart.h"
#include "levelplay/LevelFit.h"
#include "levelplay/LevelTable.h"
#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "tests/support/TestWorld.h"

namespace {

using ::testing::HasSubstr;

// Every shipped level, as authored and changed so that no player could win it.
class LevelFitTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    Boot(GameDefaults());
    StartHeadlessGame(*engine);
  }

  // Runs `check` on the table of every file under data/levels, named for the messages.
  void ForEveryLevel(const std::function<void(const std::string&, const LevelTable&)>& check) {
    int levels = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(POD_TEST_DATA_DIR) + "/levels")) {
      const std::string name = "levels/" + entry.path().stem().string();
      check(name, *engine->assets().LoadAsset<LevelTable>(name));
      ++levels;
    }
    ASSERT_GE(levels, 58);
  }
};

TEST_F(LevelFitTest, EveryShippedLevelLeavesRoomToWinIt) {
  ForEveryLevel([&](const std::string& name, const LevelTable& table) {
    const LevelFit fit = JudgeLevelTable(*engine, table);
    EXPECT_TRUE(fit.winnable) << name << ": " << fit.reason;
    // The fullest shipped level covers under three quarters of its room: the measure is far
    // from refusing what plays.
    EXPECT_GT(fit.room, 0) << name;
    EXPECT_LT(fit.ballArea, 0.8f * fit.room) << name;
  });
}

struct Unwinnable {
  const char* name;
  std::function<void(LevelTable&)> change;
  const char* reason;
};

TEST_F(LevelFitTest, ALevelTheDataMakesUnwinnableIsJudgedSo) {
  const Unwinnable cases[] = {
      // The emptiest shipped level fills a seventh of its room.
      {"eight times the balls",
       [](LevelTable& t) {
         for (auto& item : t.listBallItems) item.amount *= 8;
       },
       "square units below the line"},
      {"the line under the floor", [](LevelTable& t) { t.lineData.Position = -1; },
       "square units below the line"},
      {"the line under the smallest ball's size", [](LevelTable& t) { t.lineData.Position = 0.1f; },
       "fits nowhere"},
  };
  ForEveryLevel([&](const std::string& name, const LevelTable& shipped) {
    for (const Unwinnable& c : cases) {
      LevelTable table = shipped;
      c.change(table);
      const LevelFit fit = JudgeLevelTable(*engine, table);
      EXPECT_FALSE(fit.winnable) << name << " with " << c.name;
      EXPECT_THAT(fit.reason, HasSubstr(c.reason)) << name << " with " << c.name;
    }
  });
}

TEST_F(LevelFitTest, ABallWiderThanThePodFitsNowhere) {
  LevelTable table = *engine->assets().LoadAsset<LevelTable>("levels/Start01");
  table.listBallItems[0].ball = engine::TemplateRef(engine->assets().GetTemplate("balls/Ball3"));
  const LevelFit fits = JudgeLevelTable(*engine, table);
  EXPECT_TRUE(fits.winnable) << fits.reason;

  // The same ball with a collider ten times its size: 7 units across, in a cup 3 wide.
  auto json = std::make_shared<engine::Json>(engine->assets().GetTemplate("balls/Ball3")->json());
  (*json)["components"][0]["radius"] = 5;
  table.listBallItems[0].ball = engine::TemplateRef(
      std::make_shared<engine::Template>("Huge", "<test Huge>", json, json.get(), "Ball3"));
  const LevelFit fit = JudgeLevelTable(*engine, table);
  EXPECT_FALSE(fit.winnable);
  EXPECT_THAT(fit.reason, HasSubstr("a ball of kind Ball3"));
  EXPECT_THAT(fit.reason, HasSubstr("fits nowhere"));
}

TEST_F(LevelFitTest, ALevelWithoutBallsIsNoFaultOfRoom) {
  LevelTable table = *engine->assets().LoadAsset<LevelTable>("levels/Start05");
  for (auto& item : table.listBallItems) item.amount = 0;
  table.lineData.Position = -50;
  EXPECT_TRUE(JudgeLevelTable(*engine, table).winnable);
}

}  // namespace
