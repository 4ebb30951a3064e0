// The monkey program against games that break in known ways: each must come out as a violation
// with its seed, and the findings must replay.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A status of -1 means there is no exit code: the pipe could not be opened, or the command did not
// exit normally.
struct Result {
  int status = -1;
  std::string output;
};

// Runs the command through the shell and waits for its end. Errors are merged into the output, so
// failed expectations can print both, and input comes from /dev/null, so a program that reads it
// meets the end at once.
Result Shell(const std::string& command) {
  Result r;
  FILE* pipe = popen((command + " 2>&1 </dev/null").c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer;
  // Reads until the pipe is at its end; a single read may return just a part of the output.
  for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    r.output.append(buffer.data(), n);
  const int raw = pclose(pipe);
  // pclose gives a wait status, not the exit code, which has to be taken out of it and is valid
  // only after a normal exit.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

// Findings go below the test's own temporary folder, where the tests look for the session folders
// afterwards.
std::string Monkey(const testing_support::TempFolder& dir, const std::string& arguments) {
  return std::string(POD_MONKEY) + " --jobs 2 --findings " + (dir.path() / "findings").string() +
         " " + arguments;
}

TEST(MonkeyRunTest, AGameThatCrashesOrHangsIsReportedWithItsSeed) {
  struct Case {
    const char* fault;
    const char* kind;
  };
  for (const Case c : {Case{"crash", "VIOLATION crash:"}, Case{"hang", "VIOLATION hang:"}}) {
    // A new folder for each fault, so the session-7 folder of the crash cannot satisfy the check
    // for the hang.
    testing_support::TempFolder dir("monkey-fault");
    const Result r = Shell(Monkey(
        dir, std::string("--sessions 2 --seed 7 --hang-seconds 3 --child-fault ") + c.fault));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(c.kind), std::string::npos) << r.output;
    // The space after the 7 keeps a session such as 70 from matching.
    EXPECT_NE(r.output.find("in session 7 "), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(dir.path() / "findings" / "session-7" / "replay.sh"));
  }
}

TEST(MonkeyRunTest, CoinsStoredWithoutAPaymentAreReported) {
  testing_support::TempFolder dir("monkey-unlogged");
  const Result r = Shell(Monkey(dir, "--sessions 2 --seed 3 --child-fault unlogged"));
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("VIOLATION unlogged-balance: the balance was committed as"),
            std::string::npos)
      << r.output;
}

// A start panel that no press reaches leaves the player nothing that moves the game on.
TEST(MonkeyRunTest, AScreenWithNoWayOnIsStuckAndItsFindingReplays) {
  testing_support::TempFolder dir("monkey-stuck");
  const fs::path data = dir.path() / "data";
  // The panel is altered in a copy, so the data that other tests read stays as it is.
  fs::copy(POD_TEST_DATA_DIR, data, fs::copy_options::recursive);
  const fs::path panel = data / "templates" / "ui" / "TapToStartPanel.json";
  nlohmann::json j;
  std::ifstream(panel) >> j;
  for (auto& component : j["components"]) {
    if (component["type"] == "Image") component["raycastTarget"] = false;
  }
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before the monkey reads it.
  std::ofstream(panel, std::ios::trunc) << j.dump(2);

  const Result r = Shell(Monkey(dir, "--sessions 2 --seed 11 --scale 3 --data " + data.string()));
  EXPECT_EQ(r.status, 1) << r.output;
  const size_t at = r.output.find("VIOLATION stuck: nothing has moved the game on for 60 s");
  ASSERT_NE(at, std::string::npos) << r.output;
  EXPECT_NE(r.output.find("though everything was tried here"), std::string::npos) << r.output;

  // The finding's script plays the same run in the game program: it stands at the same place.
  const size_t session = r.output.find("in session ", at);
  ASSERT_NE(session, std::string::npos);
  // "in session " is 11 characters long, so the seed starts there and runs to the next space: "in
  // session 12 " gives "12".
  const std::string seed =
      r.output.substr(session + 11, r.output.find(' ', session + 11) - session - 11);
  const fs::path replay = dir.path() / "findings" / ("session-" + seed) / "replay.sh";
  ASSERT_TRUE(fs::exists(replay)) << replay;
  const Result played = Shell("GAME=" + std::string(POD_BINARY) + " sh " + replay.string());
  EXPECT_EQ(played.status, 0) << played.output;
}

}  // namespace
