/*
 * Starts the game on saves it cannot use normally and checks that it still plays, explains the
 * trouble and leaves the stored progress intact. Each TroubleCase spoils the save in its make
 * function, the bot then wins two levels, and the test compares the output, the dump's log, the
 * level in memory and the level on file. A lock taken by make lives in the test's holder, so it
 * lasts through the run and is released before the file is read back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "tests/e2e/RunSupport.h"
#include "tests/support/SaveFixtures.h"

namespace fs = std::filesystem;
using namespace save_fixtures;

namespace {

struct TroubleCase {
  std::string name;
  // Prepares the save (holding level 12 unless it replaces it); returns why it cannot be done.
  std::function<std::string(const TempDir&, std::unique_ptr<LockHolder>&)> make;
  std::string said;    // in the game's output and its dump's log
  int levelInMemory;   // the level the game ends on after the bot has won two
  std::string onFile;  // "CurrentLevel" on the file afterwards ("" for no file)
};

// The two level fields tell the outcomes apart. A save that can be read starts the bot at 12 and
// ends at 14, and the file follows only if it can be written. A save that cannot be read starts
// from nothing and ends at 2, while the file keeps its 12.
std::vector<TroubleCase> TroubleCases() {
  return {
      {"PrefsTableWithANullType",
       [](const TempDir& d, std::unique_ptr<LockHolder>&) {
         Sql(d.File(),
             "CREATE TABLE prefs(key, type, value); INSERT INTO prefs VALUES ('CurrentLevel', "
             "'int', 12), ('ChessProgressKey', 'int', 0), ('Broken', NULL, 1);");
         return std::string();
       },
       "\"Broken\"", 14, "14"},
      {"ReadOnlySaveFile",
       [](const TempDir& d, std::unique_ptr<LockHolder>&) {
         WriteProgress(d.File());
         std::string why;
         return MakeUnwritable(d.File(), why) ? std::string() : why;
       },
       "is read-only", 14, "12"},
      {"WalHeldInExclusiveLockingMode",
       [](const TempDir& d, std::unique_ptr<LockHolder>& holder) {
         WriteProgress(d.File(), "WAL");
         // In exclusive locking mode SQLite keeps its lock after COMMIT. Setting each value to
         // itself is a real write, so the lock is taken without changing the progress.
         holder = std::make_unique<LockHolder>(
             d.File(),
             "PRAGMA locking_mode=EXCLUSIVE; BEGIN IMMEDIATE; UPDATE prefs SET value = value; "
             "COMMIT;");
         return holder->holding() ? std::string() : std::string("the lock was not taken");
       },
       "holds a lock", 2, "12"},
      {"FolderNamedSaveDb",
       [](const TempDir& d, std::unique_ptr<LockHolder>&) {
         fs::create_directories(d.File());
         return std::string();
       },
       "is a folder, not a save file", 2, ""},
  };
}

class SaveTroubleTest : public testing::TestWithParam<TroubleCase> {};

TEST_P(SaveTroubleTest, TheGamePlaysOnKeepsTheProgressAndSaysWhy) {
  const TroubleCase& c = GetParam();
  TempDir dir;
  std::unique_ptr<LockHolder> holder;
  // A non-empty reason means the trouble could not be set up here, so the case is skipped rather
  // than failed.
  if (const std::string why = c.make(dir, holder); !why.empty()) GTEST_SKIP() << why;
  const std::string dump = (dir.path() / "dump.json").string();
  const RunResult r = RunGame("--headless --autoplay 2 --seed 4 --save-dir " + dir.path().string() +
                              " --dump-state " + dump);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
  std::ifstream in(dump);
  const auto state = nlohmann::json::parse(in);
  bool logged = false;
  for (const auto& line : state["log"]) {
    logged = logged || line["message"].get<std::string>().find(c.said) != std::string::npos;
  }
  EXPECT_TRUE(logged) << state["log"].dump();
  EXPECT_EQ(state["store"]["CurrentLevel"]["value"], c.levelInMemory);
  // A save that is merely locked, read-only or odd must not be set aside as corrupt.
  EXPECT_TRUE(dir.Named("save.db.corrupt-").empty());

  // The order matters: the lock and the write protection have to go before the checks below open
  // the database.
  if (holder) holder->Release();
  MakeWritable(dir.File());
  if (c.onFile.empty()) {
    EXPECT_TRUE(fs::is_directory(dir.File()));
  } else {
    EXPECT_EQ(Committed(dir.File(), "CurrentLevel"), c.onFile);
    EXPECT_EQ(Integrity(dir.File()), "ok");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveTroubleTest, testing::ValuesIn(TroubleCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
