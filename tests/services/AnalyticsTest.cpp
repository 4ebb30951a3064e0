/*
 * Checks where analytics events go: each becomes a JSON line in a file beside the save file and an
 * entry in a log held in memory. The fixture boots the engine with a save path in a temporary
 * folder, and a test that boots again in the same folder stands for a later run. Events go in
 * through the current service, then come back either by parsing the file or by asking the service
 * and the log under it. After a second boot the tests fetch the service and the log anew, because
 * these belong to a run.
 */
#include "platform/services/AnalyticsService.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/services/ServiceEventLog.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::AnalyticsService;
using engine::EventValue;
using engine::ServiceEventLog;
using ::testing::ElementsAre;

// A file that can't be opened gives an empty list, so a missing file shows up as a wrong line
// count. The newline that ends the last line adds no empty entry: "a\nb\n" reads as two lines.
std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class AnalyticsTest : public testing_support::TestWorld {
 protected:
  void SetUp() override { StartSaving(); }
  // A run that saves in `folder`, as the game does.
  void StartSaving() {
    engine::EngineOptions options = Defaults();
    options.savePath = (folder / "save.db").string();
    Boot(options);
  }
  std::filesystem::path File() const { return folder / "analytics.jsonl"; }

  // Must stay declared before `folder`, which is initialised from it. As a member it outlasts
  // every boot within one test, so a second run finds the first run's file.
  testing_support::TempFolder temp{"analytics"};
  std::filesystem::path folder = temp.path();
};

TEST_F(AnalyticsTest, EveryEventIsOneJsonLineInTheSaveFolder) {
  Step(10, 10.0f);  // frames that claim 100 s and pass in a moment
  // Sets the lower bound for the event's time: at least 0.05 s have really passed when it is
  // logged.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  auto& analytics = AnalyticsService::Current();
  analytics.LogEvent("level_finish",
                     {{"level", std::string("3")}, {"user_version", std::string("1.2")}});
  analytics.LogEvent("replay_level", {{"level", 4}});

  const auto lines = Lines(File());
  ASSERT_EQ(lines.size(), 2u);
  // The ordered type keeps the keys as they stand in the line. Plain `json` would sort them as
  // name, parameters, service, time, and the order check would say nothing about the file.
  const auto first = nlohmann::ordered_json::parse(lines[0]);
  std::vector<std::string> keys;
  for (auto it = first.begin(); it != first.end(); ++it) keys.push_back(it.key());
  EXPECT_THAT(keys, ElementsAre("time", "service", "name", "parameters"));
  // Seconds of the wall clock since the run began, not the seconds the frames claimed.
  EXPECT_GE(first["time"].get<double>(), 0.05);
  // A time summed from the frames would be at least 100 and fail here.
  EXPECT_LT(first["time"].get<double>(), 10.0);
  EXPECT_EQ(first["service"], "analytics");
  EXPECT_EQ(first["name"], "level_finish");
  // A parameter keeps the type it was given: the text "3" stays text here, and the int 4 of the
  // second event stays an integer.
  EXPECT_TRUE(first["parameters"]["level"].is_string());
  EXPECT_EQ(first["parameters"]["level"], "3");
  EXPECT_EQ(first["parameters"]["user_version"], "1.2");

  const auto second = nlohmann::json::parse(lines[1]);
  EXPECT_TRUE(second["parameters"]["level"].is_number_integer());
  EXPECT_EQ(second["parameters"]["level"], 4);
}

TEST_F(AnalyticsTest, EventsAreAlsoKeptInMemoryInOrder) {
  auto& analytics = AnalyticsService::Current();
  analytics.LogEvent("video_ads_watch", {{"placement", std::string("shake")}});
  analytics.LogEvent("failed_challenge", {{"id", 12}});
  analytics.LogEvent("video_ads_watch", {{"placement", std::string("boom")}});

  const auto events = analytics.events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].name, "failed_challenge");
  EXPECT_EQ(events[1].parameters.at("id"), EventValue(12));
  EXPECT_EQ(analytics.Count("video_ads_watch"), 2);
  // Stops the test on null before the next line dereferences it. Two events share this name, so
  // the "boom" expected there proves that the later one is returned.
  ASSERT_NE(analytics.Last("video_ads_watch"), nullptr);
  EXPECT_EQ(analytics.Last("video_ads_watch")->parameters.at("placement"), EventValue("boom"));
  EXPECT_EQ(analytics.Last("win_challenge"), nullptr);
}

// A long session reports thousands of events: the file gets every one, memory only the most
// recent (at least kKeptEvents, never twice as many), unless a state dump wants them all.
TEST_F(AnalyticsTest, MemoryKeepsTheRecentEventsAndTheFileKeepsThemAll) {
  constexpr size_t kKept = ServiceEventLog::kKeptEvents;
  for (const bool keepEverything : {false, true}) {
    SCOPED_TRACE(keepEverything ? "a run asked for a dump" : "a plain run");
    // Runs append to the file, so the lines of the first pass would otherwise be counted again in
    // the second. The boot comes after the removal, and the log is fetched after the boot.
    std::filesystem::remove(File());
    StartSaving();
    ServiceEventLog& log = ServiceEventLog::Current();
    if (keepEverything) log.KeepEverything();
    // Far more than the 2 * kKept allowed in memory, so a plain run has to drop at least 3 * kKept
    // + 7 events.
    const int reported = static_cast<int>(5 * kKept + 7);
    size_t most = 0;
    for (int i = 0; i < reported; ++i) {
      AnalyticsService::Current().LogEvent("level_finish", {{"level", i}});
      // Taken after every event, so the limit is checked all along and not just at the end.
      most = std::max(most, log.events().size());
    }
    EXPECT_EQ(Lines(File()).size(), static_cast<size_t>(reported));
    // Each event is either still held or counted as dropped, never both or neither.
    EXPECT_EQ(log.events().size() + log.dropped(), static_cast<size_t>(reported));
    if (keepEverything) {
      EXPECT_EQ(log.dropped(), 0u);
    } else {
      EXPECT_LE(most, 2 * kKept);
      EXPECT_GE(log.events().size(), kKept);
    }
    // What is kept is the newest, in order, and ends with the last event reported.
    EXPECT_EQ(log.events().back().parameters.at("level"), EventValue(reported - 1));
    // Levels count from 0, so the number dropped is also the oldest level left: with 3 dropped,
    // levels 0 to 2 are gone and the front is 3. With nothing dropped the front is 0.
    EXPECT_EQ(log.events().front().parameters.at("level"),
              EventValue(static_cast<int>(log.dropped())));
    EXPECT_EQ(AnalyticsService::Current().Last("level_finish")->parameters.at("level"),
              EventValue(reported - 1));
  }
}

TEST_F(AnalyticsTest, OddTextStaysOnItsLineAndReadsBack) {
  // The raw newline is the hard part: written unescaped it would split the event over two lines,
  // and the count below would be 2.
  const std::string odd = "a \"quoted\"\nline\twith \\ and ünïcode";
  AnalyticsService::Current().LogEvent("level_finish", {{"user_version", odd}});
  const auto lines = Lines(File());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["parameters"]["user_version"], odd);
}

TEST_F(AnalyticsTest, ALaterRunAppendsAndStartsWithAnEmptyMemory) {
  AnalyticsService::Current().LogEvent("replay_level", {{"level", 1}});
  // Boots again on the same folder: the memory starts afresh while the line already written stays,
  // which makes two lines at the end.
  StartSaving();
  EXPECT_TRUE(AnalyticsService::Current().events().empty());
  AnalyticsService::Current().LogEvent("replay_level", {{"level", 2}});
  EXPECT_EQ(Lines(File()).size(), 2u);
}

TEST_F(AnalyticsTest, AnInMemoryStoreWritesNoFile) {
  Boot(Defaults());  // no save path: the store is in memory
  AnalyticsService::Current().LogEvent("replay_level", {{"level", 1}});
  EXPECT_TRUE(ServiceEventLog::Current().filePath().empty());
  EXPECT_EQ(AnalyticsService::Current().Count("replay_level"), 1);
  // SetUp has already booted once with a save path here, so this also requires that a boot alone
  // creates no file.
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(AnalyticsTest, AnUnwritableFileIsReportedOnceAndTheGameGoesOn) {
  // Has to come before the first event, while the path is still free. Opening a folder for writing
  // fails, so both events below meet the error.
  std::filesystem::create_directories(File());  // a folder where the file should be
  AnalyticsService::Current().LogEvent("replay_level", {{"level", 1}});
  AnalyticsService::Current().LogEvent("replay_level", {{"level", 2}});
  EXPECT_EQ(AnalyticsService::Current().Count("replay_level"), 2);
  // Two failed writes must leave one warning, yet both events still count in memory.
  int warnings = 0;
  for (const auto& e : engine::Log::Entries()) {
    if (e.level == engine::LogLevel::Warning &&
        e.message.find("Cannot write service events") != std::string::npos)
      ++warnings;
  }
  EXPECT_EQ(warnings, 1);
}

TEST_F(AnalyticsTest, SendingTheBufferedEventsIsCounted) {
  AnalyticsService::Current().LogEvent("level_finish", {});
  AnalyticsService::Current().SendEventsImmediately();
  EXPECT_EQ(AnalyticsService::Current().sendCount(), 1);
  // Still one line after the send: the event was written when it was logged, and sending adds no
  // second copy.
  EXPECT_EQ(Lines(File()).size(), 1u) << "nothing is held back until the send";
}

TEST(ServiceEventLogTest, TheFileSitsBesideTheSaveFile) {
  EXPECT_EQ(ServiceEventLog::FileFor(""), "");
  EXPECT_EQ(ServiceEventLog::FileFor("/home/p/.local/share/poddrop/save.db"),
            "/home/p/.local/share/poddrop/analytics.jsonl");
  // A bare file name has no folder part, and the result gets none either.
  EXPECT_EQ(ServiceEventLog::FileFor("save.db"), "analytics.jsonl");
}

}  // namespace
