// A replay is never stored: the real program killed (SIGKILL, the script's `kill`) in the middle
// of one, or on its won popup, starts again on the stored level with nothing to pay or take up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/RunSupport.h"
#include "tests/support/SaveFixtures.h"

namespace {

namespace fs = std::filesystem;

class ReplayKillTest : public ::testing::TestWithParam<const char*> {
 protected:
  ReplayKillTest() : dir_("replay-kill") {}
  std::string Save() const { return dir_.path() + "/save.db"; }
  RunResult Play(const std::vector<std::string>& lines) {
    const std::string script = dir_.WriteScript("run" + std::to_string(++runs_) + ".txt", lines);
    return RunGame("--headless --seed 4 --ads fail-load --script " + script + " --save-dir " +
                   dir_.path());
  }
  ScratchDir dir_;
  int runs_ = 0;
};

// The cup of level 1 played again from the level select of a player on level 3, and the run
// killed at the moment named: in play, or with the replay won.
TEST_P(ReplayKillTest, AReplayKilledLeavesTheSaveAsItWas) {
  std::string error;
  ASSERT_TRUE(save_fixtures::Sql(
      Save(),
      "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN "
      "('int','float','string')), value NOT NULL);"
      "INSERT INTO prefs VALUES ('CurrentLevel', 'int', 2);"
      "INSERT INTO prefs VALUES ('ChessProgressKey', 'int', 2);"
      "INSERT INTO prefs VALUES ('CurrencyKey', 'string', '60');",
      &error))
      << error;
  std::vector<std::string> lines = {"tap Canvas/TapToStartPanel/Levels",
                                    "wait 0.6",
                                    "tap Canvas/PopupLayer/PopupLevelSelect/Panel/Grid/LevelButton",
                                    "wait 0.5",
                                    "tap Canvas/TapToStartPanel",
                                    "wait 1.5"};
  const bool won = std::string(GetParam()) == "won";
  for (int i = 0; i < (won ? 4 : 2); ++i) {
    lines.push_back("tap Canvas/BallPanel/BallSpawner");
    lines.push_back("wait 1.2");
  }
  if (won) lines.push_back("wait 5");
  lines.push_back("dump " + dir_.path() + "/before.json");
  lines.push_back("kill");
  const RunResult killed = Play(lines);
  ASSERT_TRUE(killed.status == -1 || killed.status == 128 + 9) << killed.output;
  std::ifstream in(dir_.path() + "/before.json");
  const auto before = nlohmann::json::parse(in);
  EXPECT_TRUE(before["level"]["replay"].get<bool>());
  EXPECT_EQ(before["level"]["playedLevel"], 1);
  if (won) {
    EXPECT_EQ(before["popups"], nlohmann::json::array({"PopupReplayWin"}));
  } else {
    EXPECT_EQ(before["popups"], nlohmann::json::array());
  }

  EXPECT_EQ(save_fixtures::Committed(Save(), "CurrentLevel"), "2");
  EXPECT_EQ(save_fixtures::Committed(Save(), "ChessProgressKey"), "2");
  EXPECT_EQ(save_fixtures::Committed(Save(), "CurrencyKey"), "60");
  EXPECT_FALSE(save_fixtures::Committed(Save(), "PendingWinLevel").has_value());

  const RunResult again = Play({"wait 1", "dump " + dir_.path() + "/after.json", "quit"});
  ASSERT_EQ(again.status, 0) << again.output;
  std::ifstream in2(dir_.path() + "/after.json");
  const auto after = nlohmann::json::parse(in2);
  EXPECT_FALSE(after["level"]["replay"].get<bool>());
  EXPECT_EQ(after["level"]["playedLevel"], 3);
  EXPECT_EQ(after["popups"], nlohmann::json::array()) << "nothing to take up";
}

INSTANTIATE_TEST_SUITE_P(Moments, ReplayKillTest, ::testing::Values("playing", "won"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
