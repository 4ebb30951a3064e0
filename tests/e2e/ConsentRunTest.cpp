// The real program asked before it tracks: a bot run that declines writes no event at all, a
// player's answer on the first start is kept for the next, and a run's own answer is not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/RunSupport.h"
#include "tests/support/SaveFixtures.h"

using save_fixtures::Committed;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return json::parse(in);
}

// The lines of analytics.jsonl; none when the file was never written.
std::vector<json> EventFile(const std::string& dir) {
  std::vector<json> events;
  std::ifstream in(dir + "/analytics.jsonl");
  for (std::string line; std::getline(in, line);) events.push_back(json::parse(line));
  return events;
}

int Count(const std::vector<json>& events, const std::string& name) {
  int n = 0;
  for (const json& e : events) n += e["name"] == name;
  return n;
}

int WinLines(const std::string& output) {
  static const std::regex won(R"(^level \d+: won in )");
  int n = 0;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) n += std::regex_search(line, won);
  return n;
}

// Five levels with every video watched, every offer taken and the challenges played: every
// kind of event the game has would be raised, and none may be written.
TEST(ConsentRunTest, ABotRunThatDeclinesWritesNoEvent) {
  ScratchDir dir("consent-decline");
  const RunResult r = RunGame(
      "--headless --seed 5 --autoplay 5 --ads watch --offers accept --challenges play "
      "--consent decline --save-dir " +
      dir.path() + " --dump-state " + dir.path() + "/state.json");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(WinLines(r.output), 5) << r.output;
  // The videos played all the same: each win was tripled.
  EXPECT_NE(r.output.find("win reward (triple): 90 coins"), std::string::npos) << r.output;

  EXPECT_FALSE(fs::exists(dir.path() + "/analytics.jsonl")) << "the event file was written";
  const json state = ReadJson(dir.path() + "/state.json");
  EXPECT_TRUE(state["events"].empty()) << state["events"].dump();
  EXPECT_EQ(state["eventsDropped"], 0);
  // A run's answer is its own: the player was never asked and nothing says they were.
  EXPECT_FALSE(Committed(dir.path() + "/save.db", "AnalyticsKey"));
}

// A bot asked as a player would be answers yes, and from then on the events flow.
TEST(ConsentRunTest, ABotAskedOnTheFirstStartAcceptsAndIsTracked) {
  ScratchDir dir("consent-ask-bot");
  const RunResult r =
      RunGame("--headless --seed 5 --autoplay 2 --consent ask --save-dir " + dir.path());
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Committed(dir.path() + "/save.db", "AnalyticsKey"), "1");
  EXPECT_EQ(Count(EventFile(dir.path()), "level_finish"), 2);
}

// The first level, played by taps.
const std::vector<std::string> kPlayLevelOne = {
    "tap Canvas/TapToStartPanel",       "wait 1.5", "tap Canvas/BallPanel/BallSpawner", "wait 1.2",
    "tap Canvas/BallPanel/BallSpawner", "wait 1.2", "tap Canvas/BallPanel/BallSpawner", "wait 1.2",
    "tap Canvas/BallPanel/BallSpawner", "wait 6"};

TEST(ConsentRunTest, APlayersNoOnTheFirstStartHoldsForTheNextStartsUntilChanged) {
  ScratchDir dir("consent-player");
  const std::string save = dir.path() + "/save.db";
  const auto run = [&](const std::string& name, std::vector<std::string> lines,
                       const std::string& consent) {
    lines.push_back("dump " + dir.path() + "/" + name + ".json");
    lines.push_back("quit");
    const RunResult r = RunGame("--headless --seed 2 --consent " + consent + " --save-dir " +
                                dir.path() + " --script " + dir.WriteScript(name, lines));
    EXPECT_EQ(r.status, 0) << r.output;
    return ReadJson(dir.path() + "/" + name + ".json");
  };

  // First start: the question is the only thing that takes a tap.
  std::vector<std::string> first = {"wait 0.8", "tap Canvas/PopupLayer/PopupConsent/Panel/Decline",
                                    "wait 0.5"};
  first.insert(first.end(), kPlayLevelOne.begin(), kPlayLevelOne.end());
  first.insert(first.end(), {"tap Canvas/PopupLayer/PopupWin/Panel/Next", "wait 3"});
  json state = run("first", first, "ask");
  EXPECT_EQ(state["level"]["currentLevel"], 1) << "level 1 was not won";
  EXPECT_TRUE(state["events"].empty()) << state["events"].dump();
  EXPECT_EQ(Committed(save, "AnalyticsKey"), "0");

  // Next start: not asked again, still nothing sent.
  state = run("second", {"wait 1"}, "ask");
  for (const json& button : state["buttons"])
    EXPECT_EQ(button["path"].get<std::string>().find("PopupConsent"), std::string::npos);
  EXPECT_TRUE(EventFile(dir.path()).empty());

  // A test run that accepts for the player sends, and leaves the player's no as it was.
  const std::vector<std::string> restart = {"wait 1", "tap Canvas/TapToStartPanel", "wait 1.5",
                                            "tap Canvas/GamePanel/Top/Restart", "wait 0.5"};
  state = run("accepting", restart, "accept");
  EXPECT_EQ(Count(EventFile(dir.path()), "replay_level"), 1);
  EXPECT_EQ(Committed(save, "AnalyticsKey"), "0");
  state = run("declined-again", restart, "ask");
  EXPECT_EQ(Count(EventFile(dir.path()), "replay_level"), 1);

  // The player changes their mind in settings: from that tap on, events are sent.
  state =
      run("changed",
          {"wait 1", "tap Canvas/TapToStartPanel", "wait 1.5", "tap Canvas/GamePanel/Top/Settings",
           "wait 0.6", "tap Canvas/PopupLayer/PopupSettings/Panel/Analytics", "wait 0.2",
           "tap Canvas/PopupLayer/PopupSettings/Panel/Close", "wait 0.5",
           "tap Canvas/GamePanel/Top/Restart", "wait 0.5"},
          "ask");
  EXPECT_EQ(Committed(save, "AnalyticsKey"), "1");
  EXPECT_EQ(Count(EventFile(dir.path()), "replay_level"), 2);
}

}  // namespace
