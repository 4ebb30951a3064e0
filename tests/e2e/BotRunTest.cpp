#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/RunSupport.h"
#include "tests/support/SaveFixtures.h"

using save_fixtures::Committed;

namespace {

// One payment line of the bot: "  win reward (triple): 90 coins, balance 90",
// "  chest 4 (video key 2): prize ball 7, balance 140".
struct Payment {
  int level = 0;
  std::string what;
  int coins = 0;
  int balance = 0;
};

std::vector<Payment> PaymentsOf(const std::string& output, int& levelsWon) {
  static const std::regex level(R"(^level (\d+): won in )");
  static const std::regex paid(R"(^  (.+?): (?:(\d+) coins|prize ball \d+), balance (\d+)$)");
  std::vector<Payment> out;
  std::istringstream lines(output);
  int current = 0;
  levelsWon = 0;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, level)) {
      current = std::stoi(m[1]);
      ++levelsWon;
    } else if (std::regex_match(line, m, paid)) {
      out.push_back({current, m[1], m[2].matched ? std::stoi(m[2]) : 0, std::stoi(m[3])});
    }
  }
  return out;
}

struct BotCase {
  const char* mode;       // empty: the default network, whose video the player closes
  const char* winReward;  // the payment line of every win
  int winCoins;
  int videoKeys;  // chests opened after a video at the chest popup
};

class BotRunTest : public ::testing::TestWithParam<BotCase> {};

// Twelve levels on a fresh save, through every popup, as the bot prints and the files keep them.
TEST_P(BotRunTest, TwelveLevelsArePaidAndRecorded) {
  const BotCase& c = GetParam();
  ScratchDir dir("botrun");
  const RunResult r = RunGame(std::string("--headless --seed 1 --autoplay 12 ") +
                              (*c.mode ? std::string("--ads ") + c.mode : "") + " --save-dir " +
                              dir.path() + " --dump-state " + dir.path() + "/state.json");
  ASSERT_EQ(r.status, 0) << r.output;

  int won = 0;
  const std::vector<Payment> payments = PaymentsOf(r.output, won);
  EXPECT_EQ(won, 12) << r.output;
  int sum = 0;
  int wins = 0;
  std::map<int, std::vector<std::string>> chests;  // by the level whose win opened them
  for (const Payment& p : payments) {
    sum += p.coins;
    EXPECT_EQ(p.balance, sum) << p.what;
    if (p.what.rfind("win reward", 0) == 0) {
      ++wins;
      EXPECT_EQ(p.what, c.winReward);
      EXPECT_EQ(p.coins, c.winCoins);
    } else {
      chests[p.level].push_back(p.what);
    }
  }
  EXPECT_EQ(wins, 12) << r.output;
  // Every fourth win from the eighth on: three keys, then three more after a video.
  ASSERT_EQ(chests.size(), 2u) << r.output;
  for (const int level : {8, 12}) {
    const std::vector<std::string>& opened = chests[level];
    ASSERT_EQ(opened.size(), 3u + c.videoKeys) << "level " << level << "\n" << r.output;
    for (size_t i = 0; i < opened.size(); ++i) {
      const std::string key = (i < 3 ? "(key " : "(video key ") + std::to_string(i % 3 + 1) + ")";
      EXPECT_NE(opened[i].find(key), std::string::npos) << opened[i];
    }
  }

  const std::string save = dir.path() + "/save.db";
  EXPECT_EQ(Committed(save, "CurrentLevel"), "12");
  const auto balance = Committed(save, "CurrencyKey");
  ASSERT_TRUE(balance);
  EXPECT_EQ(std::stod(*balance), sum);

  // Each finished level: its attribution event, then its analytics event.
  std::ifstream analytics(dir.path() + "/analytics.jsonl");
  int finished = 0;
  bool attributed = false;
  for (std::string line; std::getline(analytics, line);) {
    const auto e = nlohmann::json::parse(line);
    const std::string number = std::to_string(finished + 1);
    if (e["service"] == "attribution" && e["parameters"].value("level", "") == number)
      attributed = true;
    if (e["service"] == "analytics" && e["name"] == "level_finish") {
      EXPECT_EQ(e["parameters"]["level"], number);
      EXPECT_TRUE(attributed) << "level " << number;
      attributed = false;
      ++finished;
    }
  }
  EXPECT_EQ(finished, 12);
}

INSTANTIATE_TEST_SUITE_P(Modes, BotRunTest,
                         ::testing::Values(BotCase{"watch", "win reward (triple)", 90, 3},
                                           BotCase{"fail-load", "win reward", 30, 0},
                                           BotCase{"", "win reward", 30, 3}),
                         [](const auto& info) {
                           std::string name = *info.param.mode ? info.param.mode : "player";
                           for (char& ch : name) ch = ch == '-' ? '_' : ch;
                           return name;
                         });

// Without videos the network is asked again 3 seconds after each failed load, all run long.
TEST(BotRunTest, FailedLoadsAreRetriedEveryThreeSeconds) {
  ScratchDir dir("botretry");
  const RunResult r = RunGame("--headless --seed 3 --autoplay 2 --ads fail-load --save-dir " +
                              dir.path() + " --dump-state " + dir.path() + "/state.json");
  ASSERT_EQ(r.status, 0) << r.output;
  std::ifstream in(dir.path() + "/state.json");
  const auto state = nlohmann::json::parse(in);
  std::vector<double> failed;
  for (const auto& line : state["log"]) {
    if (line["message"].get<std::string>().rfind("Rewarded ad failed to load", 0) == 0)
      failed.push_back(line["time"]);
  }
  ASSERT_GE(failed.size(), 4u) << state["log"].dump();
  for (size_t i = 1; i < failed.size(); ++i) {
    // The retry waits 3 seconds, then the load itself takes about one.
    EXPECT_GE(failed[i] - failed[i - 1], 3.0) << i;
    EXPECT_LE(failed[i] - failed[i - 1], 5.0) << i;
  }
  EXPECT_NEAR(failed.back(), state["time"].get<double>(), 5.0);
}

}  // namespace

// A level the bot loses stays on screen without a start panel: the bot plays it again, and
// the run goes on to the levels it was asked for. (Seed 4 loses level 7 once with today's
// levels; should that change, pick a seed whose run prints a lost level.)
TEST(BotRunTest, ALostLevelIsPlayedAgain) {
  ScratchDir dir("botlost");
  const RunResult r = RunGame("--headless --seed 4 --autoplay 8 --save-dir " + dir.path());
  EXPECT_EQ(r.status, 1) << "a run with a lost level says so\n" << r.output;
  static const std::regex line(R"(^level (\d+): (won|lost) in )");
  std::vector<std::pair<int, bool>> levels;  // number, won
  std::istringstream lines(r.output);
  for (std::string text; std::getline(lines, text);) {
    std::smatch m;
    if (std::regex_search(text, m, line)) levels.emplace_back(std::stoi(m[1]), m[2] == "won");
  }
  ASSERT_EQ(levels.size(), 8u) << r.output;
  int lost = 0;
  for (size_t i = 0; i + 1 < levels.size(); ++i) {
    if (levels[i].second) continue;
    ++lost;
    EXPECT_EQ(levels[i + 1].first, levels[i].first) << r.output;
  }
  EXPECT_GT(lost, 0) << "the run lost no level, so it shows nothing\n" << r.output;
}
