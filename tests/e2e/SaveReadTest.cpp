#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "tests/e2e/RunSupport.h"
#include "tests/support/SaveFixtures.h"

namespace fs = std::filesystem;
using namespace save_fixtures;

// The program on a save that cannot be read or written at start, each fault made the way the
// player's machine makes it: file modes (for a user they bind; root runs the program as
// `nobody`), a full disk (a tmpfs of the run's own), a file-size limit, and another process's
// lock that goes while the game runs.
namespace {

const char* kHoldWal =
    "PRAGMA locking_mode=EXCLUSIVE; BEGIN IMMEDIATE; UPDATE prefs SET value = value; COMMIT;";

nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
}

bool Said(const nlohmann::json& state, const std::string& words) {
  if (!state.contains("log")) return false;
  for (const auto& line : state["log"]) {
    if (line["message"].get<std::string>().find(words) != std::string::npos) return true;
  }
  return false;
}

// A folder that the program's user owns, for saves and dumps.
struct UserDir {
  TempDir dir;
  UserDir() {
    if (geteuid() == 0 && chown(dir.path().c_str(), NobodyUid(), NobodyGid()) != 0) {
      ADD_FAILURE() << "cannot hand " << dir.path() << " to nobody";
    }
  }
  std::string File(const std::string& name = "save.db") const { return dir.File(name); }
  void Own(const std::string& file) const {
    if (geteuid() == 0) (void)!chown(file.c_str(), NobodyUid(), NobodyGid());
  }
};

// How to start the program so that file modes bind it; empty with `why` set where they cannot.
std::string ModesBind(std::string& why) {
  if (geteuid() != 0) return " ";
  if (std::system("command -v setpriv >/dev/null 2>&1") != 0) {
    why = "running as root, and setpriv is missing to run the game as nobody";
    return "";
  }
  const std::string wrapper = "setpriv --reuid=" + std::to_string(NobodyUid()) +
                              " --regid=" + std::to_string(NobodyGid()) + " --clear-groups";
  if (RunGameWith(wrapper, "--version").status != 0) {
    why = std::string("running as root, and nobody cannot run ") + POD_BINARY;
    return "";
  }
  return wrapper;
}

std::string RunBot(const std::string& wrapper, const UserDir& save, const std::string& dump,
                   int& status) {
  const RunResult r = RunGameWith(wrapper, "--headless --autoplay 1 --seed 4 --save-dir " +
                                               save.dir.path().string() + " --dump-state " + dump);
  status = r.status;
  return r.output;
}

mode_t ModeOf(const std::string& file) {
  struct stat st {};
  return stat(file.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TEST(SaveReadTest, AReadOnlySaveIsPlayedFromAndOnceWritableAgainTakesTheNextRunsWrites) {
  std::string why;
  const std::string user = ModesBind(why);
  if (user.empty()) GTEST_SKIP() << why;
  UserDir save;
  UserDir out;
  WriteProgress(save.File(), "WAL");
  save.Own(save.File());
  chmod(save.File().c_str(), 0444);

  int status = 0;
  std::string said = RunBot(user, save, out.File("first.json"), status);
  ASSERT_EQ(status, 0) << said;
  const auto first = ReadJson(out.File("first.json"));
  EXPECT_EQ(first["store"]["CurrentLevel"]["value"], 13) << "level 12 was read and won";
  EXPECT_TRUE(Said(first, "is read-only")) << said;
  EXPECT_FALSE(fs::exists(save.File() + "-shm")) << "a read-only save was given side files";

  // The stock sqlite3 client, run on the read-only save as the player may, makes side files of
  // the save's read-only mode; they must not keep the save read-only once it is writable.
  if (std::system((user + " sqlite3 " + save.File() + " 'SELECT count(*) FROM prefs;' >/dev/null")
                      .c_str()) == 0 &&
      fs::exists(save.File() + "-shm")) {
    EXPECT_EQ(ModeOf(save.File() + "-shm"), 0444u);
  }
  chmod(save.File().c_str(), 0644);
  said = RunBot(user, save, out.File("second.json"), status);
  ASSERT_EQ(status, 0) << said;
  const auto second = ReadJson(out.File("second.json"));
  EXPECT_FALSE(Said(second, "Progress cannot be saved")) << said;
  for (const char* side : {"-shm", "-wal"}) {
    if (fs::exists(save.File() + side)) {
      EXPECT_EQ(ModeOf(save.File() + side), 0644u) << side;
    }
  }
  EXPECT_EQ(std::system((user + " sqlite3 " + save.File() +
                         " \"UPDATE prefs SET value = value WHERE key = 'IsNewUser';\"")
                            .c_str()),
            0)
      << "the sqlite3 client still sees a read-only save";
  // The first run wrote nothing over the read-only save; the second one's win is on it.
  EXPECT_EQ(second["store"]["CurrentLevel"]["value"], 13);
  EXPECT_EQ(Committed(save.File(), "CurrentLevel"), "13");
}

TEST(SaveReadTest, AReadOnlyFolderIsPlayedFromNotReplacedByAFreshGame) {
  std::string why;
  const std::string user = ModesBind(why);
  if (user.empty()) GTEST_SKIP() << why;
  UserDir save;
  UserDir out;
  WriteProgress(save.File(), "WAL");
  save.Own(save.File());
  chmod(save.dir.path().c_str(), 0555);
  int status = 0;
  const std::string said = RunBot(user, save, out.File("state.json"), status);
  chmod(save.dir.path().c_str(), 0755);
  ASSERT_EQ(status, 0) << said;
  const auto state = ReadJson(out.File("state.json"));
  EXPECT_EQ(state["store"]["CurrentLevel"]["value"], 13);
  EXPECT_EQ(state["store"]["CurrencyKey"]["value"], "280") << "250 stored, 30 won";
  EXPECT_TRUE(Said(state, "its folder cannot be written")) << said;
  EXPECT_EQ(Committed(save.File(), "CurrentLevel"), "12");
}

TEST(SaveReadTest, AFullDiskAtStartIsPlayedFromAndSaidSo) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can mount the small disk";
  if (std::system("unshare -m --propagation private true 2>/dev/null") != 0) {
    GTEST_SKIP() << "no mount namespace of its own here";
  }
  TempDir seed;
  TempDir out;
  TempDir disk;
  WriteProgress(seed.File(), "WAL");
  // The run's own namespace: the tmpfs goes with it, whatever happens to the run.
  const std::string wrapper =
      "unshare -m --propagation private sh -c 'mount -t tmpfs -o size=256k "
      "tmpfs " +
      disk.path().string() + " && cp " + seed.File() + " " + disk.path().string() +
      "/ && (dd if=/dev/zero of=" + disk.path().string() +
      "/fill bs=4k 2>/dev/null; true) && exec \"$0\" \"$@\"'";
  const RunResult r =
      RunGameWith(wrapper, "--headless --autoplay 1 --seed 4 --save-dir " + disk.path().string() +
                               " --dump-state " + out.File("state.json"));
  ASSERT_EQ(r.status, 0) << r.output;
  const auto state = ReadJson(out.File("state.json"));
  EXPECT_EQ(state["store"]["CurrentLevel"]["value"], 13) << r.output;
  EXPECT_TRUE(Said(state, "is full")) << r.output;
}

TEST(SaveReadTest, AFileSizeLimitIsAFullDiskNotTheEndOfTheGame) {
  TempDir save;
  // Not one byte more may be written to any file: every write of the save fails with EFBIG.
  const RunResult r =
      RunGameWith("sh -c 'ulimit -f 0 && exec \"$0\" \"$@\"'",
                  "--headless --autoplay 1 --seed 4 --save-dir " + save.path().string());
  EXPECT_EQ(r.status, 0) << "the game was killed by the limit: " << r.output;
  EXPECT_NE(r.output.find("is full"), std::string::npos) << r.output;
}

// Runs the program with a window under a virtual display, so its script's waits are real time,
// on a save that another process holds locked until `release` has seen `marker` appear.
struct LockedRun {
  TempDir save;
  TempDir out;
  std::unique_ptr<LockHolder> holder;
  RunResult result;

  bool Start() {
    WriteProgress(save.File(), "WAL");
    holder = std::make_unique<LockHolder>(save.File(), kHoldWal);
    return holder->holding();
  }
  void Play(const std::vector<std::string>& lines, const std::string& marker) {
    const std::string script = out.File("script.txt");
    std::ofstream(script) << [&] {
      std::string text;
      for (const auto& l : lines) text += l + "\n";
      return text;
    }();
    std::thread game([&] {
      result = RunGameWith(
          "env ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 LIBGL_ALWAYS_SOFTWARE=1 " POD_SOURCE
          "/scripts/with-xvfb",
          "--window 540x960 --seed 4 --script " + script + " --save-dir " + save.path().string());
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!fs::exists(out.File(marker)) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    holder->Release();
    game.join();
  }
};

TEST(SaveReadTest, ALockedSaveIsWaitedForAndThenPlayedFrom) {
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
  LockedRun run;
  ASSERT_TRUE(run.Start());
  run.Play({"wait 1", "dump " + run.out.File("gate.json"), "wait 4",
            "dump " + run.out.File("after.json"), "quit"},
           "gate.json");
  ASSERT_EQ(run.result.status, 0) << run.result.output;
  const auto gate = ReadJson(run.out.File("gate.json"));
  EXPECT_TRUE(gate["store"].empty()) << "a fresh game was played over the locked save";
  EXPECT_FALSE(gate["level"].contains("currentLevel"));
  EXPECT_TRUE(Said(gate, "Progress cannot be read")) << run.result.output;
  const auto after = ReadJson(run.out.File("after.json"));
  EXPECT_EQ(after["level"]["currentLevel"], 12) << run.result.output;
  EXPECT_TRUE(Said(after, "can be read now")) << run.result.output;
}

TEST(SaveReadTest, PlayAnywayStartsOverFromTheSaveOnceItCanBeReadAndWritten) {
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
  LockedRun run;
  ASSERT_TRUE(run.Start());
  run.Play({"wait 1", "tap Canvas/SaveUnreadable/Panel/PlayAnyway", "wait 1",
            "tap Canvas/TapToStartPanel", "wait 1", "dump " + run.out.File("anyway.json"), "wait 4",
            "dump " + run.out.File("again.json"), "quit"},
           "anyway.json");
  ASSERT_EQ(run.result.status, 0) << run.result.output;
  const auto anyway = ReadJson(run.out.File("anyway.json"));
  EXPECT_EQ(anyway["level"]["currentLevel"], 0);
  const auto again = ReadJson(run.out.File("again.json"));
  EXPECT_EQ(again["level"]["currentLevel"], 12) << run.result.output;
  EXPECT_TRUE(Said(again, "starts over from its progress") ||
              run.result.output.find("starts over from its progress") != std::string::npos)
      << run.result.output;
  EXPECT_EQ(Committed(run.save.File(), "CurrentLevel"), "12");
}

}  // namespace
