/*
 * Each test writes a script into a scratch folder, starts the real program headless on it with the
 * same folder for saves, and judges the run from outside by its exit status, its printed output
 * and the JSON it leaves behind. Script mistakes are a table of cases that must end with status 2;
 * the other tests expect status 0 before they open any dump, since a failed run may have left
 * none. The last test uses no script and lets the program's own bot play.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/e2e/RunSupport.h"

namespace {

struct ScriptCase {
  // This becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  const char* script;
  const char* expected;  // in the output, with the line number
};

// Names the case in a failure's message instead of dumping its bytes.
inline void PrintTo(const ScriptCase& c, std::ostream* os) {
  *os << c.name;
}

class ScriptErrorTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptErrorTest, StopsWithTheLineAndTheReason) {
  ScratchDir dir("script");
  const std::string file = dir.path() + "/run.txt";
  std::ofstream(file) << GetParam().script;
  // The frame count ends a run whose script raises no error, so a mistake that goes unnoticed
  // shows as a wrong status and not as a hang.
  const RunResult r =
      RunGame("--headless --frames 600 --script " + file + " --save-dir " + dir.path());
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find(GetParam().expected), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptErrorTest,
    ::testing::Values(
        ScriptCase{"unknown", "# warm up\nwait 0.1\njump 3\n", "run.txt:3: unknown action 'jump'"},
        ScriptCase{"badnumber", "wait soon\n", "run.txt:1: 'soon' is not a number"},
        ScriptCase{"badtouch", "touch 10 x\n", "run.txt:1: touch takes two numbers"},
        ScriptCase{"nopath", "wait 0.1\n\ntap Nowhere/Button\n",
                   "run.txt:3: no active object at path 'Nowhere/Button'"},
        ScriptCase{"headlessshot", "screenshot a.png\n", "run.txt:1: screenshot needs a window"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptTest, DumpsTheStateAndQuits) {
  ScratchDir dir("dump");
  const std::string file = dir.path() + "/run.txt";
  // No --frames is given, so quit is what ends this run, with a line of the script still to come.
  // The dump action writes mid.json during the run, and --dump-state writes end.json.
  std::ofstream(file) << "wait 0.5\ndump " << dir.path() << "/mid.json\nquit\nwait 100\n";
  const RunResult r = RunGame("--headless --script " + file + " --save-dir " + dir.path() +
                              " --dump-state " + dir.path() + "/end.json");
  ASSERT_EQ(r.status, 0) << r.output;
  for (const char* name : {"/mid.json", "/end.json"}) {
    std::ifstream in(dir.path() + name);
    ASSERT_TRUE(in) << name;
    const auto state = nlohmann::json::parse(in);
    for (const char* key : {"store", "events", "log", "popups", "level"}) {
      EXPECT_TRUE(state.contains(key)) << name << " lacks " << key;
    }
    EXPECT_EQ(state["store"]["IsNewUser"]["value"], 1);
  }
}

}  // namespace

namespace {

TEST(ScriptTest, RestartingAfterADropReportsReplayLevel) {
  ScratchDir dir("replay");
  const std::string file = dir.path() + "/run.txt";
  std::ofstream(file) << "wait 1\ntap Canvas/TapToStartPanel\nwait 1.5\n"
                         "tap Canvas/BallPanel/BallSpawner\nwait 1\n"
                         "tap Canvas/GamePanel/Top/Restart\nwait 0.5\nquit\n";
  const RunResult r = RunGame("--headless --seed 1 --script " + file + " --save-dir " + dir.path() +
                              " --dump-state " + dir.path() + "/state.json");
  ASSERT_EQ(r.status, 0) << r.output;
  std::ifstream in(dir.path() + "/state.json");
  const auto state = nlohmann::json::parse(in);
  // The parameters are compared as a whole object, so an extra parameter fails the test just as a
  // wrong level does.
  const auto replay = nlohmann::json{{"level", 1}};
  bool dumped = false;
  for (const auto& e : state["events"]) {
    dumped = dumped || (e["name"] == "replay_level" && e["parameters"] == replay);
  }
  EXPECT_TRUE(dumped) << state["events"].dump();
  // The event must also reach the log in the save folder, which holds one JSON object a line. A
  // line that does not parse throws, and that fails the test too.
  std::ifstream lines(dir.path() + "/analytics.jsonl");
  bool logged = false;
  for (std::string line; std::getline(lines, line);) {
    const auto e = nlohmann::json::parse(line);
    logged = logged || (e["name"] == "replay_level" && e["parameters"] == replay);
  }
  EXPECT_TRUE(logged);
}

// A script may begin with a tap: its first action waits until the game's scenes are in.
TEST(ScriptTest, AFirstLineTapReachesTheGame) {
  ScratchDir dir("firsttap");
  const std::string file = dir.path() + "/run.txt";
  std::ofstream(file) << "tap Canvas/TapToStartPanel\nwait 1.5\n"
                         "tap Canvas/BallPanel/BallSpawner\nwait 1\nquit\n";
  // A tap made before the panel exists would stop the run with status 2, as the "nopath" case
  // shows, so status 0 and one active ball together mean that both taps landed.
  const RunResult r = RunGame("--headless --seed 1 --script " + file + " --save-dir " + dir.path() +
                              " --dump-state " + dir.path() + "/state.json");
  ASSERT_EQ(r.status, 0) << r.output;
  std::ifstream in(dir.path() + "/state.json");
  const auto state = nlohmann::json::parse(in);
  EXPECT_EQ(state["level"]["activeBalls"], 1) << state["level"].dump();
}

TEST(AutoplayTest, TheBotWinsTheFirstLevelAndTheProgressIsStored) {
  ScratchDir dir("bot");
  const RunResult r = RunGame("--headless --autoplay 1 --seed 1 --save-dir " + dir.path() +
                              " --dump-state " + dir.path() + "/state.json");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("level 1: won"), std::string::npos) << r.output;
  std::ifstream in(dir.path() + "/state.json");
  const auto state = nlohmann::json::parse(in);
  // The output counts levels from 1 but the store counts from 0: winning "level 1" moves the
  // stored value from index 0 to 1, which is the second level.
  EXPECT_EQ(state["store"]["CurrentLevel"]["value"], 1);
  EXPECT_EQ(state["store"]["ChessProgressKey"]["value"], 1);
}

}  // namespace
