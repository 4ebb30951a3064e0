#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/RunSupport.h"
#include "tests/e2e/StateDumps.h"

namespace {

// Three levels with the triple reward: every video the bot watches goes through the ad network.
constexpr const char* kBotRun = "--headless --seed 1 --autoplay 3 --ads watch";

struct LoggedRun {
  RunResult result;
  nlohmann::json dump;
};

LoggedRun Play(const std::string& level) {
  ScratchDir dir("loglevel");
  LoggedRun run;
  run.result = RunGame(std::string(kBotRun) + (level.empty() ? "" : " --log-level " + level) +
                       " --save-dir " + dir.path() + " --dump-state " + dir.path() + "/state.json");
  run.dump = ReadJson(dir.path() + "/state.json");
  // When an event was raised is the wall clock's business; the events themselves are compared.
  for (auto& event : run.dump["events"]) event.erase("time");
  return run;
}

// The lines of a run's output that a filter keeps, in order. Standard output and standard error
// reach the pipe in an order that depends on when each was flushed, so they are read apart.
std::vector<std::string> Lines(const std::string& output, bool (*keep)(const std::string&)) {
  std::vector<std::string> out;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (keep(line)) out.push_back(line);
  }
  return out;
}

bool StartsWith(const std::string& line, const char* prefix) {
  return line.rfind(prefix, 0) == 0;
}
bool Problem(const std::string& line) {
  return StartsWith(line, "[warning] ") || StartsWith(line, "[error] ");
}
bool Debug(const std::string& line) {
  return StartsWith(line, "[debug] ");
}
bool Info(const std::string& line) {
  return StartsWith(line, "[info] ");
}
bool PrintedOut(const std::string& line) {
  return !Problem(line) && !Debug(line);
}
bool PrintedOutButInfo(const std::string& line) {
  return PrintedOut(line) && !Info(line);
}

size_t Count(const std::vector<std::string>& lines, const std::string& line) {
  size_t n = 0;
  for (const std::string& l : lines) n += l == line;
  return n;
}

// The debug level adds the steps that the code traces and nothing else: the bot plays, pays and
// dumps exactly as at the default level, and the dump lists no trace at any level.
TEST(LogLevelTest, DebugAddsTheTracedStepsAndChangesNothingElse) {
  const LoggedRun plain = Play("");
  const LoggedRun debug = Play("debug");
  ASSERT_EQ(plain.result.status, 0) << plain.result.output;
  ASSERT_EQ(debug.result.status, 0) << debug.result.output;

  EXPECT_TRUE(Lines(plain.result.output, Debug).empty()) << plain.result.output;
  EXPECT_EQ(plain.result.output.find("Ad network: "), std::string::npos)
      << "the network's own trace is a debug line";
  const std::vector<std::string> traced = Lines(debug.result.output, Debug);
  // One request per video, then the network showing it; the bot watched three.
  EXPECT_EQ(Count(traced, "[debug] ShowRewardedVideo"), 3u) << debug.result.output;
  EXPECT_EQ(Count(traced, "[debug] Ad network: showing a rewarded video"), 3u);
  EXPECT_EQ(Count(traced, "[debug] Ad network: SDK initialised"), 1u);
  // Each won level's check ends once; each ball of it is cleaned up as the next level builds.
  EXPECT_NE(Count(traced, "[debug] win"), 0u);
  EXPECT_NE(Count(traced, "[debug] CleanUp"), 0u);
  EXPECT_EQ(plain.result.output.find("] CleanUp"), std::string::npos);

  EXPECT_EQ(Lines(debug.result.output, PrintedOut), Lines(plain.result.output, PrintedOut));
  EXPECT_EQ(Lines(debug.result.output, Problem), Lines(plain.result.output, Problem));
  EXPECT_EQ(debug.dump, plain.dump);
  for (const auto& line : debug.dump["log"]) {
    EXPECT_TRUE(line["level"] == "warning" || line["level"] == "error") << line.dump();
  }
}

// A quieter level leaves out the info lines (the payments among them) and changes nothing else.
TEST(LogLevelTest, WarningLeavesOutTheInfoLines) {
  const LoggedRun plain = Play("");
  const LoggedRun quiet = Play("warning");
  ASSERT_EQ(quiet.result.status, 0) << quiet.result.output;
  ASSERT_NE(Count(Lines(plain.result.output, Info), "[info] coins +90 for triple, balance 90"), 0u)
      << plain.result.output;

  EXPECT_TRUE(Lines(quiet.result.output, Info).empty()) << quiet.result.output;
  EXPECT_TRUE(Lines(quiet.result.output, Debug).empty()) << quiet.result.output;
  EXPECT_EQ(Lines(quiet.result.output, PrintedOut), Lines(plain.result.output, PrintedOutButInfo));
  EXPECT_EQ(Lines(quiet.result.output, Problem), Lines(plain.result.output, Problem));
  EXPECT_EQ(quiet.dump, plain.dump);
}

}  // namespace
