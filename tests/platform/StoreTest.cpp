/*
 * Exercises a key-value store that keeps its values in a SQLite file or in memory. Most tests
 * write through the store, let it go and open the same path again, so what they read must have
 * come from disk. Where the file itself matters, the raw sqlite3 API reads or prepares it beside
 * the store. The failure tests hand the store a damaged file, a foreign table, an unusable folder
 * and a writer killed in mid-burst. The last test listens to the commit callback and compares the
 * whole sequence of calls.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/Log.h"
#include "platform/Store.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using engine::Store;

namespace {

class TempDir : public testing_support::TempFolder {
 public:
  TempDir() : TempFolder("store") {}
};

TEST(StoreTest, ValuesOfAnotherTypeOrAbsentReadAsTheDefault) {
  auto s = Store::OpenMemory();
  s->SetInt("i", 7);
  // 0.25 is a power of two, so it has an exact float and a short decimal form, and plain equality
  // is a fair check.
  s->SetFloat("f", 0.25f);
  s->SetString("s", "text");
  EXPECT_EQ(s->GetInt("i", -1), 7);
  EXPECT_EQ(s->GetFloat("f", -1), 0.25f);
  EXPECT_EQ(s->GetString("s", "d"), "text");
  // Mismatched types never convert.
  EXPECT_EQ(s->GetInt("f", -1), -1);
  EXPECT_EQ(s->GetInt("s", -1), -1);
  EXPECT_EQ(s->GetFloat("i", -1), -1);
  EXPECT_EQ(s->GetString("i", "d"), "d");
  EXPECT_EQ(s->GetInt("absent", 5), 5);
  // Writing a value of another type replaces the old one.
  s->SetString("i", "now text");
  // One key holds one value of one type: once text has replaced 7, an int read falls back to -1.
  EXPECT_EQ(s->GetInt("i", -1), -1);
  EXPECT_EQ(s->GetString("i"), "now text");
  EXPECT_TRUE(s->HasKey("i"));
  s->DeleteKey("i");
  EXPECT_FALSE(s->HasKey("i"));
  // "f" and "s" are still stored here, so this call has something to clear.
  s->DeleteAll();
  EXPECT_TRUE(s->All().empty());
}

TEST(StoreTest, EveryWriteIsOnDiskAndReadableByThePlainClientLayout) {
  TempDir dir;
  const std::string file = (dir.path() / "save.db").string();
  {
    // The inner scope destroys this store before the path is opened again, so the values read
    // below cannot come from its memory.
    auto s = Store::OpenFile(file);
    s->SetInt("level", 12);
    s->SetFloat("best", 3.5f);
    // Quotes and SQL inside a value would break or change a statement built by pasting text
    // together; here they must come back unaltered.
    s->SetString("name", "it's \"quoted\"; DROP TABLE prefs;--");
  }
  auto s = Store::OpenFile(file);
  EXPECT_EQ(s->GetInt("level"), 12);
  EXPECT_EQ(s->GetFloat("best"), 3.5f);
  EXPECT_EQ(s->GetString("name"), "it's \"quoted\"; DROP TABLE prefs;--");

  // Reads the table without the store's own code, which pins the table name, the column names and
  // the type words as a file format.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  // Sorting by key fixes the row order as best, level, name, so the rows can be checked by index.
  ASSERT_EQ(
      sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs ORDER BY key", -1, &st, nullptr),
      SQLITE_OK);
  std::vector<std::string> rows;
  while (sqlite3_step(st) == SQLITE_ROW) {
    // SQLite's text pointers last only until the next step, so the row is copied into a string
    // first. Numbers are rendered as text too, hence "12" and "3.5" below.
    rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "|" +
                   reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) + "|" +
                   reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
  }
  // The statement goes before the connection, because sqlite3_close refuses to close while one is
  // still open.
  sqlite3_finalize(st);
  sqlite3_close(db);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "best|float|3.5");
  EXPECT_EQ(rows[1], "level|int|12");
}

TEST(StoreTest, AFileThatIsNotADatabaseIsMovedAsideAndPlayGoesOn) {
  TempDir dir;
  const fs::path file = dir.path() / "save.db";
  {
    std::ofstream out(file, std::ios::binary);
    // The first byte is 0 and not the 'S' that starts a SQLite header, so the file cannot pass for
    // a database. The largest product, 4095 * 7919, is about 32 million and fits an int.
    for (int i = 0; i < 4096; ++i) out.put(static_cast<char>((i * 7919) % 251));
  }
  engine::Log::SetEcho(false);
  // Emptying the log first means the warnings checked at the end were logged by this test.
  engine::Log::Clear();
  auto s = Store::OpenFile(file.string());
  s->SetInt("fresh", 1);
  EXPECT_EQ(s->GetInt("fresh"), 1);
  int asides = 0;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    // rfind with position 0 is a starts-with test. Names with "-wal" are skipped so that a
    // write-ahead log moved along with the file is not counted as a second copy.
    if (name.rfind("save.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos) {
      ++asides;
      // The full 4096 bytes must still be there: the damaged file is set aside, not cut short or
      // replaced.
      EXPECT_EQ(fs::file_size(e.path()), 4096u);
    }
  }
  EXPECT_EQ(asides, 1);
  ASSERT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, file.string()));
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, ".corrupt-"));
}

TEST(StoreTest, ADatabaseOfAnotherShapeIsMovedAsideToo) {
  TempDir dir;
  const std::string file = (dir.path() / "save.db").string();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // This is a valid database with a table of the expected name but none of the key, type and value
  // columns, so only a look at its shape can tell that it is unusable.
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs (name TEXT); INSERT INTO prefs VALUES ('old');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  engine::Log::SetEcho(false);
  auto s = Store::OpenFile(file);
  s->SetInt("level", 3);
  EXPECT_EQ(s->GetInt("level"), 3);
  bool aside = false;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    aside = aside || e.path().filename().string().rfind("save.db.corrupt-", 0) == 0;
  }
  EXPECT_TRUE(aside);
}

TEST(StoreTest, AFolderThatCannotBeWrittenStopsWithItsName) {
  if (geteuid() == 0) {
    // Root writes anywhere; a path under a regular file fails for everyone.
    TempDir dir;
    // The temporary stream closes at the end of the statement, leaving a regular file where the
    // path below needs a folder.
    std::ofstream(dir.path() / "plain") << "x";
    const std::string bad = (dir.path() / "plain" / "sub" / "save.db").string();
    try {
      Store::OpenFile(bad);
      // Reached only if opening did not throw; FAIL also returns from the test.
      FAIL();
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find((dir.path() / "plain" / "sub").string()),
                std::string::npos);
    }
    return;
  }
  TempDir dir;
  // Without the write bit the folder can still be listed and entered, but no file can be created
  // in it.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_THROW(Store::OpenFile((dir.path() / "save.db").string()), std::runtime_error);
}

TEST(StoreTest, SurvivesAProcessKilledInTheMiddleOfABurstOfWrites) {
  TempDir dir;
  const std::string file = (dir.path() / "save.db").string();
  {
    // This store is gone before the fork, since a SQLite connection must not be carried into a
    // child process.
    auto s = Store::OpenFile(file);
    s->SetString("anchor", "kept");
  }
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipefd[0]);
    auto s = Store::OpenFile(file);
    // The loop has no exit, so the child ends by the signal and does not run on into the parent's
    // half of the test.
    for (int i = 0;; ++i) {
      s->SetInt("counter", i);
      // Fifty keys are used in turn, so the burst both inserts and overwrites: text0 is filled
      // with 'a' at i = 0 and with 'y' at i = 50.
      s->SetString("text" + std::to_string(i % 50),
                   std::string(200, static_cast<char>('a' + i % 26)));
      // The byte is sent after the writes of round 50 have returned, which is what lets the parent
      // demand a counter of at least 50.
      if (i == 50) {
        const char c = 'x';
        (void)!write(pipefd[1], &c, 1);
      }
    }
  }
  // If the parent kept its write end open, a child that died early would leave the read below
  // waiting for ever; now it returns 0 and the assertion fails.
  close(pipefd[1]);
  char c;
  ASSERT_EQ(read(pipefd[0], &c, 1), 1);
  // The child keeps writing during this pause, so the kill lands at an arbitrary point of the
  // burst.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  kill(child, SIGKILL);
  int status = 0;
  // Waiting makes sure the child is gone, and its file locks with it, before the file is opened
  // again.
  waitpid(child, &status, 0);
  close(pipefd[0]);

  auto s = Store::OpenFile(file);
  EXPECT_EQ(s->GetString("anchor"), "kept");
  EXPECT_GE(s->GetInt("counter", -1), 50);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  // The check yields a single row "ok" for a sound file, and otherwise rows that describe the
  // damage.
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

}  // namespace

// A tool that kills the game learns from the observer what the file must hold: each commit is
// told before it starts and after it has committed, with a transaction's writes as one.
TEST(StoreTest, TheCommitObserverHearsEachCommitBeforeAndAfterItWithItsChanges) {
  TempDir dir;
  auto s = Store::OpenFile((dir.path() / "save.db").string());
  std::vector<std::string> heard;
  s->SetCommitObserver(
      [&](bool clearAll, const std::vector<engine::StoreChange>& changes, bool committed) {
        // Turns a call into one short line: "begin a=" is a value about to be set, "done a-" a
        // deletion that has been committed.
        std::string line = std::string(committed ? "done" : "begin") + (clearAll ? " clear" : "");
        for (const auto& c : changes) line += " " + c.key + (c.value ? "=" : "-");
        heard.push_back(line);
      });
  s->SetInt("a", 1);
  {
    // The writes are committed when t leaves its scope. They are reported as one pair, with "a"
    // before "b" although "b" was written first.
    Store::Transaction t(*s);
    s->SetInt("b", 2);
    s->DeleteKey("a");
    EXPECT_EQ(heard.size(), 2u) << "nothing is written while a transaction is open";
  }
  // Clearing is reported by the flag alone, with an empty list of changes.
  s->DeleteAll();
  EXPECT_EQ(heard, (std::vector<std::string>{"begin a=", "done a=", "begin a- b=", "done a- b=",
                                             "begin clear", "done clear"}));
  // A store in memory writes no file, so there is nothing to tell.
  auto memory = Store::OpenMemory();
  bool told = false;
  memory->SetCommitObserver(
      [&](bool, const std::vector<engine::StoreChange>&, bool) { told = true; });
  memory->SetInt("a", 1);
  EXPECT_FALSE(told);
}
