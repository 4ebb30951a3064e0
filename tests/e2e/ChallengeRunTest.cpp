/*
 * Plays the first challenge from end to end by starting the game headless and reading what it
 * leaves behind. Each test gives RunGame its own ScratchDir, either lets the bot play or feeds a
 * script, and checks the exit status before opening any dump, since a failed run may have written
 * none. The dumps supply popups, events, countdown and stored values, and the winning run is also
 * checked against its printed output and analytics file. Across the tests the stored
 * challengeState1 is 1 once offered, 2 once won and 3 from the start of an attempt until it is
 * won.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "tests/e2e/RunSupport.h"
#include "tests/e2e/StateDumps.h"

namespace {

using nlohmann::json;

// Copies the matching events in dump order and gives an empty vector when there are none, so
// callers assert the size before they index the result.
std::vector<json> Events(const json& state, const std::string& name) {
  std::vector<json> found;
  for (const auto& e : state["events"]) {
    if (e["name"] == name) found.push_back(e);
  }
  return found;
}

bool HasPopup(const json& state, const std::string& name) {
  for (const auto& p : state["popups"]) {
    if (p == name) return true;
  }
  return false;
}

// A save of a player who has reached level 3, where the first challenge unlocks.
void WriteLevel3Save(const std::string& dir) {
  // CurrentLevel counts finished levels, so 2 puts the player on level 3. An ASSERT in this helper
  // returns from the helper alone; the calling test carries on.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir + "/save.db").c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(
      db,
      "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL);"
      "INSERT INTO prefs VALUES ('CurrentLevel', 'int', 2);",
      nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  // The message must be read before this frees it. After a successful exec the pointer is still
  // null, which sqlite3_free accepts.
  sqlite3_free(error);
  sqlite3_close(db);
}

// Two wins bring the bot to level 3, and the run ends there with the offer open. The level
// underneath is still an ordinary one, hence the false challenge flag.
TEST(ChallengeRunTest, TheLevelBuiltAtTheUnlockLevelOffersTheChallenge) {
  ScratchDir dir("offer");
  const RunResult r = RunGame("--headless --seed 3 --autoplay 2 --save-dir " + dir.path() +
                              " --dump-state " + dir.path() + "/state.json");
  ASSERT_EQ(r.status, 0) << r.output;
  const json state = ReadJson(dir.path() + "/state.json");
  EXPECT_TRUE(HasPopup(state, "PopupPlayChallenge")) << state["popups"].dump();
  EXPECT_EQ(StoredInt(state, "challengeState1"), 1);
  EXPECT_EQ(state["level"]["challenge"], false);
}

// The bot reaches the cup challenge's level, plays it and wins it; its best time is the limit
// less the seconds the HUD showed at the win.
TEST(ChallengeRunTest, TheBotWinsTheFirstChallengeAndItsBestTimeIsStored) {
  ScratchDir dir("win");
  const RunResult r =
      RunGame("--headless --seed 3 --autoplay 3 --challenges play --ads watch --save-dir " +
              dir.path() + " --dump-state " + dir.path() + "/state.json");
  ASSERT_EQ(r.status, 0) << r.output;
  std::smatch m;
  const std::regex line(R"(challenge 1: won with (\d+) s left, reward 100 coins)");
  // This has to be an ASSERT: without a match m[1] is empty and std::stoi would throw.
  ASSERT_TRUE(std::regex_search(r.output, m, line)) << r.output;
  const int left = std::stoi(m[1]);
  EXPECT_GT(left, 0);
  EXPECT_NE(r.output.find("level 3: won"), std::string::npos) << "the levels go on after it";

  const json state = ReadJson(dir.path() + "/state.json");
  EXPECT_EQ(StoredInt(state, "challengeState1"), 2);
  // The score is time used, not time left: a win printed with 12 s left must be stored as 30 - 12
  // = 18.
  EXPECT_EQ(StoredInt(state, "challengeScore1"), 30 - left);
  const auto wins = Events(state, "win_challenge");
  ASSERT_EQ(wins.size(), 1u);
  EXPECT_EQ(wins[0]["parameters"]["id"], 1);

  std::ifstream log(dir.path() + "/analytics.jsonl");
  ASSERT_TRUE(log);
  int logged = 0;
  for (std::string text; std::getline(log, text);) {
    const json e = json::parse(text);
    if (e["name"] == "win_challenge") {
      ++logged;
      EXPECT_EQ(e["parameters"]["id"], 1);
    }
  }
  EXPECT_EQ(logged, 1);
}

TEST(ChallengeRunTest, TheBotPutsOffChallengesByDefault) {
  ScratchDir dir("skip");
  const RunResult r = RunGame("--headless --seed 3 --autoplay 3 --save-dir " + dir.path() +
                              " --dump-state " + dir.path() + "/state.json");
  ASSERT_EQ(r.status, 0) << r.output;
  // The trailing space matches the start of a line such as "challenge 1: won", so the bot must not
  // have reported a challenge at all.
  EXPECT_EQ(r.output.find("challenge "), std::string::npos) << r.output;
  const json state = ReadJson(dir.path() + "/state.json");
  EXPECT_EQ(StoredInt(state, "challengeState1"), 1) << "offered, left for the list";
}

// An attempt that drops nothing runs out of time; a video's retry starts a new one.
TEST(ChallengeRunTest, AnAttemptThatDropsNothingTimesOutAndAVideoRetriesIt) {
  ScratchDir dir("timeout");
  WriteLevel3Save(dir.path());
  // The waits are tied to the 30-second limit. The first dump comes 4.5 s after Play, with the
  // countdown running; 31 s more take the attempt past its end whatever the start delay was. The
  // 12 s after Retry leave room for the video and the new level.
  const std::string script = dir.WriteScript(
      "run.txt",
      {"wait 1", "tap Canvas/TapToStartPanel", "wait 1", "tap Canvas/GamePanel/Challenges",
       "wait 1", "tap Canvas/PopupLayer/PopupChallenge/Panel/Content/ChallengeItem/Right/Play",
       "wait 4.5", "dump " + dir.path() + "/running.json", "wait 31",
       "dump " + dir.path() + "/timeout.json",
       "tap Canvas/PopupLayer/PopupFailedChallenge/Panel/Retry", "wait 12",
       "dump " + dir.path() + "/retry.json", "quit"});
  const RunResult r =
      RunGame("--headless --seed 3 --ads watch --script " + script + " --save-dir " + dir.path());
  ASSERT_EQ(r.status, 0) << r.output;

  const json running = ReadJson(dir.path() + "/running.json");
  EXPECT_EQ(running["level"]["challenge"], true);
  EXPECT_EQ(running["level"]["countdown"]["running"], true);
  EXPECT_EQ(StoredInt(running, "challengeState1"), 3) << "failed from the attempt's start";

  const json timeout = ReadJson(dir.path() + "/timeout.json");
  EXPECT_TRUE(HasPopup(timeout, "PopupFailedChallenge")) << timeout["popups"].dump();
  EXPECT_EQ(timeout["level"]["countdown"]["shown"], "0");
  EXPECT_EQ(timeout["level"]["countdown"]["timedOut"], true);
  EXPECT_EQ(StoredInt(timeout, "challengeState1"), 3);
  const auto failed = Events(timeout, "failed_challenge");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0]["parameters"]["id"], 1);

  const json retry = ReadJson(dir.path() + "/retry.json");
  EXPECT_FALSE(HasPopup(retry, "PopupFailedChallenge")) << retry["popups"].dump();
  EXPECT_EQ(retry["level"]["challenge"], true);
  EXPECT_EQ(retry["level"]["countdown"]["running"], true);
  EXPECT_EQ(retry["level"]["countdown"]["timedOut"], false);
  // At most about 12 s have passed since the Retry tap, so a countdown restarted from 30 still
  // shows roughly 18 or more.
  EXPECT_GT(retry["level"]["countdown"]["score"].get<int>(), 15) << "a full new countdown";
  // Still one event: neither the video nor the retry may report the same failure again.
  EXPECT_EQ(Events(retry, "failed_challenge").size(), 1u);
  EXPECT_EQ(StoredInt(retry, "challengeState1"), 3);
}

}  // namespace
