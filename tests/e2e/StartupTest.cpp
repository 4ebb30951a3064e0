/*
 * These tests start the real program with good and bad arguments, data folders and save files, and
 * check how it comes up or why it refuses. Bad arguments must give status 2 with the usage, while
 * unusable level data or a missing display gives status 1 with an explanation. Tests of the save
 * run the program to its end first and then read save.db directly through SQLite, so they see what
 * was stored and not what the game held in memory. Each run gets a scratch folder for its save,
 * and tests that break game data do so in a copy.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/RunSupport.h"
#include "tests/support/CaseName.h"

namespace fs = std::filesystem;

namespace {

// Returns -1 when the file cannot be opened or has no readable prefs table, and otherwise the row
// count. A result of 0 or more therefore means that the table exists, even if it is empty.
int CountRows(const std::string& file) {
  sqlite3* db = nullptr;
  // Read-only mode keeps the check from creating the file it is looking for: a missing save gives
  // -1, not a new empty database.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return -1;
  sqlite3_stmt* st = nullptr;
  int rows = -1;
  if (sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    rows = sqlite3_column_int(st, 0);
  // Finalizing a null statement does nothing, so the path where the prepare failed can share this
  // cleanup.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

TEST(StartupTest, HeadlessRunLeavesASaveFileWithThePrefsTable) {
  ScratchDir dir("save");
  const RunResult r = RunGame("--headless --frames 120 --seed 1 --save-dir " + dir.path());
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_GE(CountRows(dir.path() + "/save.db"), 0);
}

TEST(StartupTest, ASaveFileOfRandomBytesIsMovedAsideAndTheGameStarts) {
  ScratchDir dir("corrupt");
  {
    // The inner scope closes the stream, so all 3000 bytes are in the file before the game opens
    // it.
    std::ofstream out(dir.path() + "/save.db", std::ios::binary);
    // The bytes follow a fixed formula, so each run sees the same file: it begins 7, 138, 13 (2 *
    // 131 + 7 = 269, less 256), which is not the header of an SQLite file.
    for (int i = 0; i < 3000; ++i) out.put(static_cast<char>((i * 131 + 7) % 256));
  }
  const RunResult r = RunGame("--headless --frames 10 --save-dir " + dir.path());
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("not a readable database"), std::string::npos) << r.output;
  bool aside = false;
  // Only the start of the name is compared, because the moved file carries a further ending after
  // the dash.
  for (const auto& e : fs::directory_iterator(dir.path())) {
    aside = aside || e.path().filename().string().rfind("save.db.corrupt-", 0) == 0;
  }
  EXPECT_TRUE(aside);
  // A new save with its table must also stand where the damaged one was.
  EXPECT_GE(CountRows(dir.path() + "/save.db"), 0);
}

// The broken template is an extra file in a copy of the data. Its fault sits in a nested object,
// so the message has to give the path "Broken/Inner" and not just the name of the root.
TEST(StartupTest, AMalformedTemplateFieldStopsWithFileObjectAndField) {
  ScratchDir dir("data");
  fs::copy(POD_DATA, dir.path() + "/data", fs::copy_options::recursive);
  const std::string bad = dir.path() + "/data/templates/Broken.json";
  std::ofstream(bad) << R"({"name": "Broken", "children": [{"name": "Inner", "components": [
      {"type": "ZintGames::LoadingManager", "LoadAsync": "yes"}]}]})";
  ScratchDir save("save");
  const RunResult r =
      RunGame("--headless --frames 5 --data " + dir.path() + "/data --save-dir " + save.path());
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("Broken.json"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Broken/Inner"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("LoadAsync"), std::string::npos) << r.output;
}

// A number no double can hold, in a level the game reads as it plays and in a template it
// checks at start: the run stops with the file named instead of aborting.
TEST(StartupTest, ANumberBeyondADoubleStopsWithTheFileNamed) {
  struct Case {
    const char* file;
    const char* text;
  };
  // The largest double is about 1.8e308, so 1e400 is well-formed JSON that still cannot be stored.
  const Case cases[] = {
      {"levels/Start01.json",
       R"({"pod": "pods/Cup", "listBallItems": [{"ball": "balls/Ball0", "amount": 3}],
           "lineData": {"Position": 1e400, "PositionX": 0, "Size": 3.5, "UvScale": 7}})"},
      {"templates/Huge.json", R"({"name": "Huge", "scale": 1e400})"}};
  for (const Case& c : cases) {
    // Each case gets its own copy of the data. With a shared one, the bad level of the first case
    // would still be there in the second and could be the error that stops it.
    ScratchDir dir("data");
    fs::copy(POD_DATA, dir.path() + "/data", fs::copy_options::recursive);
    std::ofstream(dir.path() + "/data/" + c.file) << c.text;
    ScratchDir save("save");
    const RunResult r =
        RunGame("--headless --frames 120 --data " + dir.path() + "/data --save-dir " + save.path());
    EXPECT_EQ(r.status, 1) << c.file << ": " << r.output;
    EXPECT_NE(r.output.find(c.file), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("out of range"), std::string::npos) << r.output;
  }
}

// The arguments serve twice, as the command line and as the source of the test's name, so two rows
// must not turn into the same name.
struct BadArgs {
  const char* args;
  // A piece of text that the output must contain, not the whole message.
  const char* reason;
};

// Names the case in a failure's message instead of dumping its bytes.
inline void PrintTo(const BadArgs& c, std::ostream* os) {
  *os << c.args;
}

class BadArgumentTest : public ::testing::TestWithParam<BadArgs> {};

TEST_P(BadArgumentTest, PrintsTheReasonAndTheUsageWithStatusTwo) {
  const RunResult r = RunGame(GetParam().args);
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find(GetParam().reason), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;  // the usage
  // This searches the entire output, usage included, for an exponent such as the one in
  // 1.84467e+19, so no other text printed here may contain "e+" either.
  EXPECT_EQ(r.output.find("e+"), std::string::npos) << "a range in plain numbers: " << r.output;
}

// The upper bound is 2^64 - 1, the largest unsigned 64-bit value. The first oversized seed in the
// table is exactly one more.
constexpr const char* kSeedRange = "--seed takes a whole number from 0 to 18446744073709551615";

INSTANTIATE_TEST_SUITE_P(
    Arguments, BadArgumentTest,
    ::testing::Values(
        BadArgs{"--frames many", "frames"}, BadArgs{"--bogus", "bogus"},
        BadArgs{"--seed -3", "seed"}, BadArgs{"--headless --screenshot x.png", "window"},
        // One seed, one spelling: no octal, no hex, nothing clamped.
        BadArgs{"--seed 18446744073709551616", kSeedRange},
        BadArgs{"--seed 99999999999999999999999", kSeedRange}, BadArgs{"--seed 010", kSeedRange},
        BadArgs{"--seed 0x8", kSeedRange}, BadArgs{"--seed 8.0", kSeedRange},
        BadArgs{"--frames 99999999999", "--frames takes a whole number from 0 to 2147483647"},
        BadArgs{"--autoplay 0", "--autoplay takes a whole number from 1 to 2147483647"},
        BadArgs{"--level 0", "--level takes a whole number from 1 to 1000000"},
        BadArgs{"--quality ultra", "--quality"}, BadArgs{"--quality", "--quality"},
        BadArgs{"--window 540", "--window takes WIDTHxHEIGHT"},
        BadArgs{"--window 540x", "--window's height takes a whole number from 64 to 8192"},
        BadArgs{"--window 9x1170", "--window's width takes a whole number from 64 to 8192"},
        BadArgs{"--safe-area 132", "--safe-area takes TOP,BOTTOM in canvas units"},
        BadArgs{"--safe-area 132,", "--safe-area's bottom takes a whole number from 0 to 600"},
        BadArgs{"--safe-area -5,0", "--safe-area's top takes a whole number from 0 to 600"},
        BadArgs{"--safe-area 700,0", "--safe-area's top takes a whole number from 0 to 600"},
        BadArgs{"--log-level loud", "--log-level"}, BadArgs{"--log-level", "--log-level"}),
    [](const auto& info) {
      // "--seed -3" reads "seed_minus_3", apart from a seed of 3.
      std::string words = info.param.args;
      // A space and a single dash mark a negative value, while a space and two dashes begin
      // another option and stay as they are. In "--seed -3" the match at index 6 is followed by 3,
      // so the text becomes "--seed minus 3". The search then goes on from the next character.
      for (size_t at = words.find(" -"); at != std::string::npos; at = words.find(" -", at + 1)) {
        if (words.compare(at, 3, " --") != 0) words.replace(at, 2, " minus ");
      }
      // "--safe-area 132," reads "safe_area_132_empty", apart from "--safe-area 132".
      if (!words.empty() && words.back() == ',') words += " empty";
      return testing_support::CaseName(words);
    });

// The largest seed and a plain zero are seeds like any other.
TEST(StartupTest, TheWholeSeedRangeIsAccepted) {
  // Both ends of the range are tried, since a signed or narrower type would lose the upper one.
  for (const char* seed : {"0", "8", "18446744073709551615"}) {
    ScratchDir dir("seed");
    const RunResult r =
        RunGame(std::string("--headless --frames 2 --seed ") + seed + " --save-dir " + dir.path());
    EXPECT_EQ(r.status, 0) << seed << ": " << r.output;
  }
}

// Started for a window where there is no display, the game says so, says how to run it
// headless, and stops instead of running unseen.
TEST(StartupTest, WithoutADisplayTheWindowedGameExplainsAndStops) {
  ScratchDir dir("nodisplay");
  // All three variables are removed so that the test behaves the same on a desktop as on a server.
  // SDL_VIDEODRIVER is among them because it could choose a driver that needs no display.
  const RunResult r = RunGameWith("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                                  "--frames 30 --save-dir " + dir.path());
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("no display found"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("xvfb-run"), std::string::npos) << r.output;
}

TEST(StartupTest, VersionAndHelp) {
  const RunResult v = RunGame("--version");
  EXPECT_EQ(v.status, 0);
  // The version and one newline must be the entire output. The test of the stamped version relies
  // on this when it builds its expected text.
  EXPECT_EQ(v.output, std::string(POD_VERSION) + "\n");
  const RunResult h = RunGame("--help");
  EXPECT_EQ(h.status, 0);
  EXPECT_NE(h.output.find("--save-dir"), std::string::npos);
}

}  // namespace

namespace {

// Returns the rows as text, with columns joined by "|", each row ended by a newline and NULL shown
// as empty. A failure gives an empty string, like a query without rows. It opens the file for
// writing, so it also carries out an UPDATE: the first step does the work and returns no row. Only
// the first statement in the text is run.
std::string Query(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const auto* t = sqlite3_column_text(st, c);
        out += (c ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "");
      }
      out += "\n";
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

TEST(PlayerDataRunTest, FirstRunStampsTheVersionAndLaterRunsKeepIt) {
  ScratchDir dir("stamp");
  const std::string db = dir.path() + "/save.db";
  ASSERT_EQ(RunGame("--headless --frames 30 --save-dir " + dir.path()).status, 0);
  std::string version = RunGame("--version").output;
  while (!version.empty() && (version.back() == '\n' || version.back() == '\r')) version.pop_back();
  const std::string expected = "IsNewUser|int|1\nUserVersionKey|string|new_user_" + version + "\n";
  // Without the ORDER BY the rows could come in another order and break the comparison with one
  // fixed string.
  const std::string sql =
      "SELECT key, type, value FROM prefs WHERE key IN ('IsNewUser','UserVersionKey') ORDER BY key";
  EXPECT_EQ(Query(db, sql), expected);
  // The second run starts on the save of the first, and both rows must come out unchanged,
  // IsNewUser still 1 included.
  ASSERT_EQ(RunGame("--headless --frames 30 --save-dir " + dir.path()).status, 0);
  EXPECT_EQ(Query(db, sql), expected);
}

TEST(PlayerDataRunTest, ALegacyIntegerBalanceComesOutAsText) {
  ScratchDir dir("legacy");
  const std::string db = dir.path() + "/save.db";
  ASSERT_EQ(RunGame("--headless --frames 5 --save-dir " + dir.path()).status, 0);
  // An UPDATE changes only a row that exists, so the first run has to have stored a balance
  // already. If it had not, the final query would find no row and the comparison would fail.
  Query(db, "UPDATE prefs SET type = 'int', value = 250 WHERE key = 'CurrencyKey'");
  ASSERT_EQ(RunGame("--headless --frames 5 --save-dir " + dir.path()).status, 0);
  // The amount stays 250 and only its type changes, from int to string.
  EXPECT_EQ(Query(db, "SELECT type, value FROM prefs WHERE key = 'CurrencyKey'"), "string|250\n");
}

}  // namespace
