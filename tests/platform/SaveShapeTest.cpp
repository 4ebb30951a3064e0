/*
 * Opens save files whose prefs table has the right three columns but another declaration, and
 * checks that the store rebuilds the table, keeps the rows it can read, warns about each one it
 * drops and leaves the old file beside the new. Sql prepares each file before the store sees it,
 * and Committed reads the results back by path. A second start then shows that the migration is
 * done once.
 */
#include <gtest/gtest.h>

#include <filesystem>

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
  // Written without a closing semicolon; the test adds one before the rows.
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
  ASSERT_TRUE(Sql(file, GetParam().declaration + ";" + kRows, &error)) << error;

  auto store = Store::OpenFile(file);
  EXPECT_EQ(store->fault(), engine::SaveFault::None);
  EXPECT_EQ(store->GetInt("CurrentLevel"), 12);
  EXPECT_EQ(store->GetInt("ChessProgressKey"), 3);
  EXPECT_EQ(store->GetString("CurrencyKey"), "250");
  EXPECT_EQ(store->GetFloat("Speed"), 2.5f);
  // Each of these rows fails in its own way: no type, no value, a word where an int is declared,
  // and a type named 'colour'. None may turn into a value, and each is named in a warning.
  for (const char* key : {"NullType", "NullValue", "Word", "Odd"}) {
    EXPECT_FALSE(store->HasKey(key)) << key;
    EXPECT_TRUE(engine::Log::Contains(LogLevel::Warning, std::string("\"") + key + "\""))
        << "no warning names " << key;
  }
  // Another declaration is not damage, so the file is kept under the migration name and not the
  // corrupt one.
  EXPECT_TRUE(dir.Named("save.db.corrupt-").empty());
  const auto kept = dir.Named("save.db.before-migration-");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(Committed((dir.path() / kept[0]).string(), "Word"), "twelve") << "the old file is kept";
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Warning, kept[0]));

  // The migrated table takes writes, and only the declared types.
  store->SetInt("CurrentLevel", 13);
  // The second write to one key has to replace the first. A table without a unique key could end
  // up with two rows.
  store->SetInt("CurrentLevel", 14);
  EXPECT_EQ(Committed(file, "CurrentLevel"), "14");
  EXPECT_EQ(store->fault(), engine::SaveFault::None);
  // The raw inserts must fail in the file itself: the first repeats an existing key, the second
  // has a NULL type.
  EXPECT_FALSE(Sql(file, "INSERT INTO prefs VALUES ('CurrentLevel', 'int', 1);"));
  EXPECT_FALSE(Sql(file, "INSERT INTO prefs VALUES ('Loose', NULL, 1);"));
  store.reset();

  // The next start finds the declared shape and migrates nothing more.
  engine::Log::Clear();
  auto again = Store::OpenFile(file);
  EXPECT_EQ(again->GetInt("CurrentLevel"), 14);
  EXPECT_EQ(dir.Named("save.db.before-migration-").size(), 1u);
  // The log was cleared before this start, so a single warning here would mean the table was
  // migrated again.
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

// Without a unique key the table can hold both rows, 4 and then 9. The later one wins, in memory
// and in the migrated file.
TEST(SaveShapeTest, TheSameKeyTwiceKeepsTheLastAndSaysSo) {
  engine::Log::SetEcho(false);
  engine::Log::Clear();
  TempDir dir;
  const std::string file = dir.File();
  ASSERT_TRUE(Sql(file,
                  "CREATE TABLE prefs (key, type, value); INSERT INTO prefs VALUES "
                  "('CurrentLevel', 'int', 4), ('CurrentLevel', 'int', 9);"));
  auto store = Store::OpenFile(file);
  EXPECT_EQ(store->GetInt("CurrentLevel"), 9);
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Warning, "more than once"));
  EXPECT_EQ(Committed(file, "CurrentLevel"), "9");
}

}  // namespace
