/*
 * Checks what opening a save does when its prefs table is declared another way, or when the file
 * was cut short. The tests prepare the file with raw SQL or through a Store, open it with
 * Store::OpenFile, and compare what the getters return with the rows committed on disk and the
 * files left in the folder. The log is shared static state, so a test that searches or counts
 * warnings clears it first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/Log.h"
#include "platform/Store.h"
#include "tests/support/SaveFixtures.h"

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::Store;
using namespace save_fixtures;

namespace {

struct ShapeCase {
  std::string name;
  std::string declaration;  // of a prefs table with the three columns, declared another way
};

// Rows every shape is given: readable progress, and rows no value of ours can come out of.
constexpr const char* kRows =
    "INSERT INTO prefs (key, type, value) VALUES ('CurrentLevel', 'int', 12), "
    "('ChessProgressKey', 'int', 3), ('CurrencyKey', 'string', '250'), ('Speed', 'float', "
    "'2.5'), ('NullType', NULL, 5), ('NullValue', 'int', NULL), ('Word', 'int', 'twelve'), "
    "('Odd', 'colour', 'red');";

class SaveShapeTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(SaveShapeTest, AnotherDeclarationIsMigratedKeepingEveryReadableRow) {
  engine::Log::SetEcho(false);
  engine::Log::Clear();
  TempDir dir;
  const std::string file = dir.File();
  std::string error;
  // The declaration and the rows go in as one script, so the same rows must fit all the shapes.
  // That is why kRows names its columns: the shape with a fourth column would refuse three bare
  // values.
  ASSERT_TRUE(Sql(file, GetParam().declaration + ";" + kRows, &error)) << error;

  auto store = Store::OpenFile(file);
  EXPECT_EQ(store->fault(), engine::SaveFault::None);
  // In the shape with TEXT columns, SQLite stores the number 12 as the text '12', so an int row
  // must be readable from text as well as from a number.
  EXPECT_EQ(store->GetInt("CurrentLevel"), 12);
  EXPECT_EQ(store->GetInt("ChessProgressKey"), 3);
  EXPECT_EQ(store->GetString("CurrencyKey"), "250");
  EXPECT_EQ(store->GetFloat("Speed"), 2.5f);
  // Four ways to be unreadable: no type, no value, a word where an int is declared, and an unknown
  // type. The key is searched for with its quotes, so that a longer word in some other warning
  // cannot match.
  for (const char* key : {"NullType", "NullValue", "Word", "Odd"}) {
    EXPECT_FALSE(store->HasKey(key)) << key;
    EXPECT_TRUE(engine::Log::Contains(LogLevel::Warning, std::string("\"") + key + "\""))
        << "no warning names " << key;
  }
  EXPECT_TRUE(dir.Named("save.db.corrupt-").empty());
  const auto kept = dir.Named("save.db.before-migration-");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(Committed((dir.path() / kept[0]).string(), "Word"), "twelve") << "the old file is kept";
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Warning, kept[0]));

  // The migrated table takes writes, and only the declared types.
  store->SetInt("CurrentLevel", 13);
  // A second write to the same key must replace the first. Two of the four shapes had no unique
  // key, so this also shows that the migrated table can tell the rows apart.
  store->SetInt("CurrentLevel", 14);
  EXPECT_EQ(Committed(file, "CurrentLevel"), "14");
  EXPECT_EQ(store->fault(), engine::SaveFault::None);
  // These inserts go past the store, so only the table's own constraints can refuse them: the
  // first repeats a key, the second has a null type.
  EXPECT_FALSE(Sql(file, "INSERT INTO prefs VALUES ('CurrentLevel', 'int', 1);"));
  EXPECT_FALSE(Sql(file, "INSERT INTO prefs VALUES ('Loose', NULL, 1);"));
  store.reset();

  // The next start finds the declared shape and migrates nothing more.
  engine::Log::Clear();
  // The first store is closed and the log emptied before this, so the warning count below covers
  // the second opening alone.
  auto again = Store::OpenFile(file);
  EXPECT_EQ(again->GetInt("CurrentLevel"), 14);
  EXPECT_EQ(dir.Named("save.db.before-migration-").size(), 1u);
  EXPECT_EQ(engine::Log::Count(LogLevel::Warning), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SaveShapeTest,
    testing::Values(ShapeCase{"NoTypes", "CREATE TABLE prefs(key, type, value)"},
                    ShapeCase{"TextColumnsWithoutAUniqueKey",
                              "CREATE TABLE prefs (key TEXT, type TEXT, value TEXT)"},
                    ShapeCase{"AnExtraColumn",
                              "CREATE TABLE prefs (key TEXT UNIQUE, type TEXT, value, note TEXT)"},
                    ShapeCase{"WithoutRowid",
                              "CREATE TABLE prefs (key TEXT PRIMARY KEY, type, value) "
                              "WITHOUT ROWID"}),
    [](const auto& info) { return info.param.name; });

// The plain tests can share the fixture's name because googletest registers the parameterized ones
// under the prefix Shapes/.
TEST(SaveShapeTest, TheSameKeyTwiceKeepsTheLastAndSaysSo) {
  engine::Log::SetEcho(false);
  engine::Log::Clear();
  TempDir dir;
  const std::string file = dir.File();
  ASSERT_TRUE(Sql(file,
                  "CREATE TABLE prefs (key, type, value); INSERT INTO prefs VALUES "
                  "('CurrentLevel', 'int', 4), ('CurrentLevel', 'int', 9);"));
  auto store = Store::OpenFile(file);
  // The rows hold 4 and then 9 under one key; the later one wins, in memory and on disk.
  EXPECT_EQ(store->GetInt("CurrentLevel"), 9);
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Warning, "more than once"));
  EXPECT_EQ(Committed(file, "CurrentLevel"), "9");
}

// SQLite ignores case in column names, so Key, Type and Value are the declared shape already: no
// file is moved or copied and no warning is given.
TEST(SaveShapeTest, ColumnsSpelledWithCapitalsAreOurs) {
  engine::Log::SetEcho(false);
  engine::Log::Clear();
  TempDir dir;
  const std::string file = dir.File();
  ASSERT_TRUE(Sql(file,
                  "CREATE TABLE prefs (Key TEXT PRIMARY KEY NOT NULL, Type TEXT NOT NULL CHECK "
                  "(Type IN ('int','float','string')), Value NOT NULL); INSERT INTO prefs VALUES "
                  "('CurrentLevel', 'int', 12);"));
  auto store = Store::OpenFile(file);
  EXPECT_EQ(store->GetInt("CurrentLevel"), 12);
  EXPECT_EQ(store->fault(), engine::SaveFault::None);
  EXPECT_TRUE(dir.Named("save.db.corrupt-").empty()) << "our own table was taken for another's";
  EXPECT_TRUE(dir.Named("save.db.before-migration-").empty());
  EXPECT_EQ(engine::Log::Count(LogLevel::Warning), 0);
  store->SetInt("CurrentLevel", 13);
  EXPECT_EQ(Committed(file, "CurrentLevel"), "13");
}

TEST(SaveShapeTest, ARowThatDoesNotReadAsItsTypeIsKeptAsItsText) {
  engine::Log::SetEcho(false);
  TempDir dir;
  const std::string file = dir.File();
  ASSERT_TRUE(Sql(file, std::string("CREATE TABLE prefs(key, type, value);") + kRows));
  auto store = Store::OpenFile(file);
  // A row the getters cannot use still gives up its raw text here, while a readable row gives
  // nullopt, so a caller can tell the two apart.
  EXPECT_EQ(store->UnreadableRow("Word"), "twelve");
  EXPECT_EQ(store->UnreadableRow("Odd"), "red");
  EXPECT_EQ(store->UnreadableRow("CurrentLevel"), std::nullopt);
  store->SetInt("Word", 12);
  EXPECT_EQ(store->UnreadableRow("Word"), std::nullopt) << "a written row reads again";
}

// A save cut short, as a disk that filled or failed mid-write leaves it: its table's page is
// whole, the index page the schema points to is gone.
TEST(SaveSalvageTest, AFileCutShortGivesUpEveryRowItStillHolds) {
  engine::Log::SetEcho(false);
  engine::Log::Clear();
  TempDir dir;
  const std::string file = dir.File();
  const std::map<std::string, int> progress = {
      {"CurrentLevel", 12},   {"ChessProgressKey", 2}, {"IsNewUser", 1},     {"SelectedBall", 3},
      {"challengeState1", 2}, {"challengeScore1", 17}, {"UnlockedBall3", 1}, {"HapticKey", 1}};
  {
    // The scope closes the store before the file is measured and cut, so the damage is done to a
    // finished file.
    auto store = Store::OpenFile(file);
    for (const auto& [key, value] : progress) store->SetInt(key, value);
  }
  ASSERT_GT(fs::file_size(file), 8192u);
  // With SQLite's default pages of 4096 bytes, 8192 bytes leave the first two. The check before
  // this makes sure there is something to cut off, and the one after it that the file is really
  // damaged.
  fs::resize_file(file, 8192);
  ASSERT_NE(Integrity(file), "ok");

  auto store = Store::OpenFile(file);
  // None of the stored values is -99, so a lost row shows up as the default and cannot pass for a
  // real value.
  for (const auto& [key, value] : progress) EXPECT_EQ(store->GetInt(key, -99), value) << key;
  EXPECT_EQ(store->damagedFilesMoved(), 1);
  const fs::path kept = store->damagedFileKept();
  ASSERT_TRUE(fs::exists(kept));
  EXPECT_EQ(kept.parent_path(), dir.path());
  EXPECT_EQ(kept.filename().string().rfind("save.db.corrupt-", 0), 0u);
  EXPECT_EQ(fs::file_size(kept), 8192u) << "the damaged file is kept as it was";
  // The 8 is the size of the progress map; adding a key there changes this text.
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Warning, "with the 8 settings that could still"));
  // The new file holds them all at once, and takes writes.
  EXPECT_EQ(Integrity(file), "ok");
  for (const auto& [key, value] : progress) EXPECT_EQ(Committed(file, key), std::to_string(value));
  store->SetInt("CurrentLevel", 13);
  EXPECT_EQ(Committed(file, "CurrentLevel"), "13");
  store.reset();
  // The store was closed just before, so this opening meets the repaired file as a new run would.
  EXPECT_EQ(Store::OpenFile(file)->damagedFilesMoved(), 0) << "the next start has nothing to tell";
}

}  // namespace
