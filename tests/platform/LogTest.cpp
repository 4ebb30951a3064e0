/*
 * Checks how the log filters lines by level and how level names are parsed. Lines go in through
 * static calls and are read back from Entries, so the tests share one log and one level. The
 * fixture therefore empties the log on both sides of a test and puts the level back to Info
 * afterwards, which the test of the default level relies on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"

namespace {

using engine::Log;
using engine::LogLevel;

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::Clear();
  }
  void TearDown() override {
    Log::SetLevel(LogLevel::Info);
    Log::Clear();
  }
};

struct LevelCase {
  LogLevel chosen;
  std::vector<std::string> kept;
};

class LogLevelChoice : public LogTest, public ::testing::WithParamInterface<LevelCase> {};

// A line below the chosen level is neither kept nor printed; the rest are kept in order.
TEST_P(LogLevelChoice, KeepsTheLinesFromTheChosenLevelUp) {
  Log::SetLevel(GetParam().chosen);
  // Two rounds make the order visible: with Warning chosen the result must read odd, wrong, odd,
  // wrong, so a log that grouped lines by level or dropped repeats would fail.
  for (int round = 0; round < 2; ++round) {
    Log::Debug("traced");
    Log::Info("told");
    Log::Warning("odd");
    Log::Error("wrong");
  }
  std::vector<std::string> kept;
  for (const auto& e : Log::Entries())
    kept.push_back(engine::LevelName(e.level) + (" " + e.message));
  std::vector<std::string> expected = GetParam().kept;
  expected.insert(expected.end(), GetParam().kept.begin(), GetParam().kept.end());
  EXPECT_EQ(kept, expected);
  EXPECT_EQ(Log::Writes(LogLevel::Debug), GetParam().chosen == LogLevel::Debug);
  EXPECT_TRUE(Log::Writes(LogLevel::Error));
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LogLevelChoice,
    ::testing::Values(LevelCase{LogLevel::Debug,
                                {"debug traced", "info told", "warning odd", "error wrong"}},
                      LevelCase{LogLevel::Info, {"info told", "warning odd", "error wrong"}},
                      LevelCase{LogLevel::Warning, {"warning odd", "error wrong"}},
                      LevelCase{LogLevel::Error, {"error wrong"}}),
    [](const auto& info) { return std::string(engine::LevelName(info.param.chosen)); });

TEST_F(LogTest, TheDefaultLeavesOutTheDebugLines) {
  EXPECT_EQ(Log::Level(), LogLevel::Info);
  Log::Debug("traced");
  EXPECT_TRUE(Log::Entries().empty());
}

TEST_F(LogTest, ALevelIsReadByItsNameOnly) {
  for (LogLevel level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
    EXPECT_EQ(engine::ParseLogLevel(engine::LevelName(level)), level);
  }
  // Matching is exact: empty text, a capital, a shortened word or a trailing space gives nullopt,
  // not the nearest level.
  for (const char* other : {"", "Debug", "verbose", "warn", "info "}) {
    EXPECT_EQ(engine::ParseLogLevel(other), std::nullopt) << other;
  }
}

}  // namespace
