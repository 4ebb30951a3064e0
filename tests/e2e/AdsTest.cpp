/*
 * Runs the game as a separate headless process and checks what the --ads option and the services
 * file make of the ad network. The mode runs write their state and log as JSON into a scratch
 * directory, and the tests judge them by that dump, the exit status and the printed output. The
 * start-up test damages a copy of the game's data, so the original stays as it is.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/e2e/RunSupport.h"
#include "tests/e2e/StateDumps.h"

namespace fs = std::filesystem;

namespace {

int Count(const nlohmann::json& log, const std::string& level, const std::string& prefix) {
  int n = 0;
  for (const auto& line : log) {
    // rfind with position 0 can match only at the start, so this is a prefix test; the comparison
    // adds 0 or 1 to the count.
    n += line["level"] == level && line["message"].get<std::string>().rfind(prefix, 0) == 0;
  }
  return n;
}

struct ModeCase {
  const char* mode;
  bool initialised;
  int loadFailures;  // at least this many in 12 seconds
};

class AdsModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(AdsModeTest, TheCommandLineDecidesHowTheNetworkServes) {
  const ModeCase& c = GetParam();
  ScratchDir dir("ads");
  // 720 frames make the 12 seconds of play that the failure counts are based on.
  const RunResult r =
      RunGame(std::string("--headless --seed 1 --frames 720 --ads ") + c.mode + " --save-dir " +
              dir.path() + " --dump-state " + dir.path() + "/state.json");
  // Stops here on a failed run, as the state file read next may not have been written.
  ASSERT_EQ(r.status, 0) << r.output;
  const auto state = ReadJson(dir.path() + "/state.json");
  EXPECT_EQ(state["ads"]["mode"], c.mode);
  EXPECT_EQ(state["ads"]["initialised"], c.initialised);
  const int failures =
      Count(state["log"], "warning", "Rewarded ad failed to load with error code: -1009");
  if (c.loadFailures == 0) {
    EXPECT_EQ(failures, 0) << state["log"].dump();
  } else {
    // A load takes a second and each retry waits 3 more: 12 seconds hold 3 failures.
    EXPECT_GE(failures, c.loadFailures) << state["log"].dump();
    // With a second to load and 3 to wait, failures come at about 1, 5 and 9 seconds, and the next
    // would be at 13. The upper bound allows one extra and catches retries that do not wait.
    EXPECT_LE(failures, c.loadFailures + 1);
  }
  EXPECT_EQ(r.output.find("Ad mediation SDK initialized") != std::string::npos, c.initialised)
      << r.output;
}

INSTANTIATE_TEST_SUITE_P(Modes, AdsModeTest,
                         ::testing::Values(ModeCase{"watch", true, 0}, ModeCase{"close", true, 0},
                                           ModeCase{"fail-load", true, 3},
                                           ModeCase{"fail-show", true, 0},
                                           ModeCase{"none", false, 0}),
                         [](const auto& info) {
                           std::string name = info.param.mode;
                           // Test names may hold only letters, digits and underscores, so
                           // fail-load becomes fail_load.
                           for (char& ch : name) ch = ch == '-' ? '_' : ch;
                           return name;
                         });

TEST(AdsTest, AnUnknownModeIsRefused) {
  const RunResult r = RunGame("--headless --frames 1 --ads sometimes");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("--ads"), std::string::npos) << r.output;
}

TEST(AdsTest, AMalformedIdentifierStopsStartUpNamingTheFileAndTheKey) {
  ScratchDir dir("services");
  // Without the recursive option the contents of nested directories would be left out and the game
  // would lack data.
  fs::copy(POD_DATA, dir.path() + "/data", fs::copy_options::recursive);
  const std::string file = dir.path() + "/data/services.json";
  nlohmann::json services = ReadJson(file);
  services["buildSettings"]["rewardedAdUnitId"] = "NOT-HEX-AT-ALL!!";
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // the game starts.
  std::ofstream(file) << services.dump(2);
  ScratchDir save("save");
  const RunResult r =
      RunGame("--headless --frames 5 --data " + dir.path() + "/data --save-dir " + save.path());
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("services.json"), std::string::npos) << r.output;
  // The key is given with its full path and in quotes, so a message with only the last part of the
  // name would not pass.
  EXPECT_NE(r.output.find("\"buildSettings.rewardedAdUnitId\""), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("NOT-HEX-AT-ALL"), std::string::npos) << "values stay out of messages";
}

}  // namespace
