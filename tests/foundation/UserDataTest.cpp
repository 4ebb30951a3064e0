/*
 * Runs the player-data managers against real save files and checks what they return, what they
 * store, what they warn about and what they announce. A typical test seeds the store, starts a
 * manager whose set-up reads those values, then compares its getters with the stored keys;
 * relaunching on the same file shows what survives a run. Seeding therefore comes before the
 * start, except where a test checks a later read. The parameterized tables do the same for odd
 * balances, level rows and switches, and a separate SQLite connection checks what has really been
 * committed. The haptic flag, the sound hook and the log sit outside the manager, so tests set,
 * count or clear them around the step they check.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <functional>
#include <limits>
#include <locale>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/HapticManager.h"
#include "foundation/RegisterUserDataTypes.h"
#include "foundation/StoredBalance.h"
#include "foundation/StoredLevel.h"
#include "foundation/UserDataManager.h"
#include "foundation/ZintGamesUserDataManager.h"
#include "platform/AssetDatabase.h"
#include "platform/Log.h"
#include "platform/Store.h"
#include "platform/Time.h"
#include "tests/support/CaseName.h"
#include "tests/support/SaveFixtures.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;
using engine::LogLevel;

namespace {

// Each test plays one or more runs of the game on a real save file of its own, so a "second
// run" is a fresh engine reopening what the first one wrote.
class UserDataTest : public testing_support::TestWorld {
 protected:
  // The count is zeroed before the launch, so a test begins with a running engine, an unused save
  // file and no sound calls counted.
  void SetUp() override {
    RegisterUserDataTypes();
    soundSwitchedOn = 0;
    Relaunch();
  }

  // These are the base defaults with the save path replaced. A test that needs another option
  // takes this copy, changes it and passes it to Relaunch, so the save path stays the same across
  // its runs.
  engine::EngineOptions Options() const {
    engine::EngineOptions o = Defaults();
    o.savePath = SavePath();
    return o;
  }
  std::string SavePath() const { return (saveDir_.path() / "save.db").string(); }

  // Quits the running game, if any, and starts a new one on the same save file.
  // Each run's player data is handed how to switch the sound on, as the game's wiring does.
  void Relaunch(engine::EngineOptions o) {
    // The old engine goes before the new one boots, so two engines do not hold the same save file
    // at once. References to managers, objects or the store taken before this call belong to the
    // destroyed engine and must not be used after it.
    engine.reset();
    Boot(std::move(o));
    // The hook has to be in place before a manager starts, because set-up itself calls it when the
    // sound is on: the first-run test already expects one call when StartWithDefault returns.
    UserDataManager::SetSoundSwitchOn([this] { ++soundSwitchedOn; });
  }
  void Relaunch() { Relaunch(Options()); }

  // Fetched through the engine on each call, so it follows a Relaunch. A reference kept across one
  // would not.
  engine::Store& store() { return engine->store(); }

  // Creates a manager the way a scene does: its editor values are in place before its creation
  // hook runs the one-time set-up.
  template <class T = UserDataManager>
  T& StartManager(const std::function<void(T&)>& editorValues = {}) {
    engine::GameObject& o = Make("UserDataManager");
    // On an inactive object the creation hook waits, and SetActive(true) below is the moment
    // set-up runs. If the object were active here, a DefaultCurrency of 40 would arrive after the
    // balance had already been chosen.
    o.SetActive(false);
    T& manager = o.AddComponent<T>();
    if (editorValues) editorValues(manager);
    o.SetActive(true);
    return manager;
  }
  UserDataManager& StartWithDefault(double defaultCurrency) {
    return StartManager<UserDataManager>(
        [&](UserDataManager& m) { m.DefaultCurrency = defaultCurrency; });
  }

  // Relaunch does not clear this count. A test that looks at one particular run has to zero it
  // after relaunching.
  int soundSwitchedOn = 0;

 private:
  testing_support::TempFolder saveDir_{"userdata"};
};

// Built from the running version so the expectations follow it: a version of "1.2" gives
// "new_user_1.2".
std::string Stamp() {
  return std::string("new_user_") + engine::Application::version();
}

TEST_F(UserDataTest, FirstRunOnAnEmptyStoreStampsTheVersionAndStartsFromTheDefaults) {
  // This flag is static and outlives an engine, so it is set to the opposite of the expected
  // value. The later check then proves that set-up wrote it.
  ZintGames::Haptic::HapticManager::isDisabled = false;
  UserDataManager& data = StartWithDefault(0);

  EXPECT_TRUE(data.IsNewUser());
  // The fallback of -1 tells a missing key from a stored value. The stored 1 records that a first
  // run has happened: a save that already holds it makes IsNewUser() false, as the update tests
  // below show.
  EXPECT_EQ(store().GetInt("IsNewUser", -1), 1);
  EXPECT_EQ(store().GetString("UserVersionKey"), Stamp());
  EXPECT_EQ(data.UserVersion(), Stamp());
  EXPECT_EQ(data.Currency(), 0);
  EXPECT_EQ(data.VisibleCurrency(), 0);
  EXPECT_EQ(store().GetString("CurrencyKey", "absent"), "0");
  EXPECT_EQ(data.CurrentLevel(), 0);
  EXPECT_EQ(data.ChessProgress(), 0);
  EXPECT_EQ(data.SelectedBall(), -1);
  EXPECT_FALSE(data.IsHapticOn());
  EXPECT_TRUE(ZintGames::Haptic::HapticManager::isDisabled);
  EXPECT_TRUE(data.IsSoundOn());
  EXPECT_EQ(soundSwitchedOn, 1);
  // Reading values does not invent keys: only what Init writes is stored.
  EXPECT_FALSE(store().HasKey("CurrentLevel"));
  EXPECT_FALSE(store().HasKey("SelectedBall"));
  EXPECT_EQ(UserDataManager::Instance(), &data);
}

TEST_F(UserDataTest, SecondRunIsNoLongerNewAndKeepsEverythingTheFirstRunStored) {
  {
    // The inner scope ends this reference before Relaunch destroys the manager behind it.
    UserDataManager& first = StartWithDefault(0);
    first.SetCurrency(120);
    first.SetCurrentLevel(5);
    first.SetChessProgress(2);
    first.SetSelectedBall(3);
    first.SetIsHapticOn(true);
    first.SetIsSoundOn(false);
  }
  Relaunch();
  // The first run's set-up already counted one call, since an unset sound switch reads as on.
  // Starting again from zero lets the last check show that the second run, with the sound stored
  // as off, made none.
  soundSwitchedOn = 0;
  UserDataManager& second = StartWithDefault(0);

  EXPECT_FALSE(second.IsNewUser());
  EXPECT_EQ(second.UserVersion(), Stamp());
  EXPECT_EQ(second.Currency(), 120);
  EXPECT_EQ(second.VisibleCurrency(), 120);
  EXPECT_EQ(second.CurrentLevel(), 5);
  EXPECT_EQ(second.ChessProgress(), 2);
  EXPECT_EQ(second.SelectedBall(), 3);
  EXPECT_TRUE(second.IsHapticOn());
  EXPECT_FALSE(ZintGames::Haptic::HapticManager::isDisabled);
  EXPECT_FALSE(second.IsSoundOn());
  EXPECT_EQ(soundSwitchedOn, 0);
}

TEST_F(UserDataTest, TheStampNamesTheFirstRunsVersionAfterAnUpdate) {
  // A save written by an earlier release of the game.
  store().SetInt("IsNewUser", 1);
  store().SetString("UserVersionKey", "new_user_0.9.0");
  UserDataManager& data = StartWithDefault(0);
  EXPECT_FALSE(data.IsNewUser());
  EXPECT_EQ(data.UserVersion(), "new_user_0.9.0");
  EXPECT_EQ(store().GetString("UserVersionKey"), "new_user_0.9.0");
}

TEST_F(UserDataTest, APlayerWhoseFirstRunPredatesTheStampIsAnOldUser) {
  store().SetInt("IsNewUser", 1);
  UserDataManager& data = StartWithDefault(0);
  EXPECT_FALSE(data.IsNewUser());
  EXPECT_EQ(data.UserVersion(), "old_user");
  // Set-up must not add a stamp to such a save, or a returning player would be reported as having
  // started with the current version.
  EXPECT_FALSE(store().HasKey("UserVersionKey"));
  // The stamp is read from the store on every call.
  store().SetString("UserVersionKey", "new_user_2.0");
  EXPECT_EQ(data.UserVersion(), "new_user_2.0");
}

// ---- The stored balance ----

struct BalanceCase {
  const char* what;
  // Left empty when the case starts from a store without a balance; the test checks for that
  // before calling it.
  std::function<void(engine::Store&)> seed;
  double defaultCurrency;
  double balance;
  // The text expected under "CurrencyKey" right after set-up, before a setter has been called.
  const char* storedText;
};

class UserDataBalanceTest : public UserDataTest,
                            public ::testing::WithParamInterface<BalanceCase> {};

TEST_P(UserDataBalanceTest, LoadsAndAtOnceStoresTheBalanceAsText) {
  const BalanceCase& c = GetParam();
  if (c.seed) c.seed(store());
  UserDataManager& data = StartWithDefault(c.defaultCurrency);
  EXPECT_EQ(data.Currency(), c.balance);
  EXPECT_EQ(data.VisibleCurrency(), c.balance);
  // The fallback would show if the key still held an integer, so a legacy 250 has to have been
  // rewritten as the text "250".
  EXPECT_EQ(store().GetString("CurrencyKey", "not text"), c.storedText);
  EXPECT_FALSE(store().HasKey("CurrencyKeyUnreadable"));
  // Raising a negative balance to zero is silent: "-5" becomes 0 with no warning and no kept copy,
  // unlike a text that cannot be read.
  EXPECT_EQ(engine::Log::Count(LogLevel::Warning), 0);

  // And the next run reads back exactly what this one wrote.
  Relaunch();
  // The same default is passed again on purpose. With a default of 40 and a stored "0", the second
  // run must still give 0, which shows that a zero balance is not taken for a missing one.
  EXPECT_EQ(StartWithDefault(c.defaultCurrency).Currency(), c.balance);
}

// Balances are doubles, which hold whole numbers exactly up to 2^53, about 9.007e15. The limit of
// 1e15 lies below that, so 999999999999999 and 1000000000000000 stay distinct and the last two
// cases can be compared with plain equality.
INSTANTIATE_TEST_SUITE_P(
    Stores, UserDataBalanceTest,
    ::testing::Values(
        BalanceCase{"NothingStoredDefaultZero", {}, 0, 0, "0"},
        BalanceCase{"NothingStoredDefaultForty", {}, 40, 40, "40"},
        BalanceCase{"LegacyIntegerDefaultZero",
                    [](engine::Store& s) { s.SetInt("CurrencyKey", 250); }, 0, 250, "250"},
        // Older forms of the game lost this balance to the default; the coins are the player's.
        BalanceCase{"LegacyIntegerDefaultForty",
                    [](engine::Store& s) { s.SetInt("CurrencyKey", 250); }, 40, 250, "250"},
        BalanceCase{"LegacyNegativeInteger", [](engine::Store& s) { s.SetInt("CurrencyKey", -30); },
                    40, 0, "0"},
        BalanceCase{"Text", [](engine::Store& s) { s.SetString("CurrencyKey", "1200"); }, 40, 1200,
                    "1200"},
        BalanceCase{"TextZeroIsNotTheDefault",
                    [](engine::Store& s) { s.SetString("CurrencyKey", "0"); }, 40, 0, "0"},
        BalanceCase{"NegativeText", [](engine::Store& s) { s.SetString("CurrencyKey", "-5"); }, 40,
                    0, "0"},
        BalanceCase{"ExponentText", [](engine::Store& s) { s.SetString("CurrencyKey", "1.5E+3"); },
                    0, 1500, "1500"},
        // The most a player can hold, to the last coin.
        BalanceCase{"TheMost",
                    [](engine::Store& s) { s.SetString("CurrencyKey", "1000000000000000"); }, 0,
                    1e15, "1000000000000000"},
        BalanceCase{"OneBelowTheMost",
                    [](engine::Store& s) { s.SetString("CurrencyKey", "999999999999999"); }, 0,
                    999999999999999.0, "999999999999999"}),
    [](const ::testing::TestParamInfo<BalanceCase>& info) { return info.param.what; });

// A stored text as a case's name, its signs and separators spelt out so that "+-3" and "3" or
// "12,5" and "12.5" stay apart.
std::string TextCaseName(std::string_view text) {
  // GoogleTest needs a parameter name that is not empty, unique within its suite and made of
  // letters, digits and underscores. An empty text would leave nothing to build one from.
  if (text.empty()) return "Empty";
  std::string words;
  for (const char c : text) {
    switch (c) {
      case '+':
        words += " plus ";
        break;
      case '-':
        words += " minus ";
        break;
      case ',':
        words += " comma ";
        break;
      case '.':
        words += " point ";
        break;
      case ' ':
        words += " space ";
        break;
      default:
        words += c;
    }
  }
  const std::string name = testing_support::CaseName(words);
  // When no character other than a digit is found, the name is a bare number and gets a prefix:
  // "9223372036854775808" becomes "Number9223372036854775808", while "1E+20" holds letters and
  // passes as it is.
  return name.find_first_not_of("0123456789") == std::string::npos ? "Number" + name : name;
}

class UserDataUnreadableBalanceTest : public UserDataTest,
                                      public ::testing::WithParamInterface<const char*> {};

TEST_P(UserDataUnreadableBalanceTest, StartsFromTheDefaultAndKeepsTheText) {
  const std::string text = GetParam();
  store().SetString("CurrencyKey", text);
  // A default of 30 rather than 0 tells falling back to the default from reading the text as zero.
  UserDataManager& data = StartWithDefault(30);

  EXPECT_EQ(data.Currency(), 30);
  EXPECT_EQ(store().GetString("CurrencyKey"), "30");
  // The fallback "lost" differs from the texts in the table, so a key that was never written fails
  // here instead of matching by chance.
  EXPECT_EQ(store().GetString("CurrencyKeyUnreadable", "lost"), text);
  ASSERT_EQ(engine::Log::Count(LogLevel::Warning), 1);
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Warning, "\"CurrencyKey\""));
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Warning, "\"" + text + "\""));
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Warning, "\"CurrencyKeyUnreadable\""));

  // The kept text survives the next run, which starts from the balance this one stored.
  Relaunch();
  EXPECT_EQ(StartWithDefault(30).Currency(), 30);
  EXPECT_EQ(store().GetString("CurrencyKeyUnreadable", "lost"), text);
}

// The whole text has to be a plain decimal number. "250 coins" is not read as 250 nor "12,5" as
// 12, and "nan", "inf" and "0x10" are refused although the C library's strtod accepts them.
INSTANTIATE_TEST_SUITE_P(Texts, UserDataUnreadableBalanceTest,
                         ::testing::Values("lots", "", "1 000", "12,5", "250 coins", "+-3", "nan",
                                           "inf", "0x10"),
                         [](const auto& info) { return TextCaseName(info.param); });

// A level row as another tool or a hand edit may leave it in the save file.
struct LevelRowCase {
  const char* what;
  const char* row;        // the type and value of "CurrentLevel", as SQL
  int level;              // the level read from it, counted from 0
  const char* keptAside;  // the text kept under "CurrentLevelUnreadable", when no number was found
};

class UserDataLevelRowTest : public UserDataTest,
                             public ::testing::WithParamInterface<LevelRowCase> {};

TEST_P(UserDataLevelRowTest, WhateverNumberTheRowHoldsIsThePlayersLevel) {
  const LevelRowCase& c = GetParam();
  // The row is written while no game is running, so the next launch meets it as a finished save.
  // The INSERT relies on the prefs table being there after the launch in SetUp, and on that launch
  // having stored no "CurrentLevel".
  engine.reset();
  ASSERT_TRUE(save_fixtures::Sql(
      SavePath(), std::string("INSERT INTO prefs VALUES ('CurrentLevel', ") + c.row + ");"));
  // Cleared before the relaunch rather than after it, so a warning raised while the store opens
  // counts as well as one raised when the manager reads the level.
  engine::Log::Clear();
  Relaunch();
  UserDataManager& data = StartWithDefault(0);
  EXPECT_EQ(data.CurrentLevel(), c.level);
  // This compares the SQL text itself, so "'int', 12" is the one row expected to load without a
  // warning. Another plain integer case, such as "'int', 7", would be expected to warn unless this
  // condition is widened.
  const bool plainInt = std::string(c.row) == "'int', 12";
  EXPECT_EQ(engine::Log::Contains(LogLevel::Warning, "\"CurrentLevel\""), !plainInt)
      << "a level read from an odd row is said";
  if (c.keptAside) {
    EXPECT_EQ(store().GetString("CurrentLevelUnreadable", "lost"), c.keptAside);
  } else {
    EXPECT_FALSE(store().HasKey("CurrentLevelUnreadable"));
  }
  // The next win stores the level after the one read: never one below what the row held.
  data.SetCurrentLevel(data.CurrentLevel() + 1);
  // Read from the file, not from the manager. A row read as 12 must give "13", and "twelve", read
  // as 0, gives "1". The sum is done in an int, so StoredLevel::kLimit has to leave room for one
  // more.
  EXPECT_EQ(save_fixtures::Committed(SavePath(), "CurrentLevel"), std::to_string(c.level + 1));
}

// A fraction is dropped, so 12.5 gives 12, and 5000000000, too large for an int, is cut to the
// limit. A row without a number gives level 0 and is the one kind whose text is kept aside.
INSTANTIATE_TEST_SUITE_P(
    Rows, UserDataLevelRowTest,
    ::testing::Values(LevelRowCase{"Int", "'int', 12", 12, nullptr},
                      LevelRowCase{"Text", "'string', '12'", 12, nullptr},
                      LevelRowCase{"TextWithSpacesAndSign", "'string', ' +12 '", 12, nullptr},
                      LevelRowCase{"FloatRow", "'float', '12'", 12, nullptr},
                      LevelRowCase{"IntRowHoldingAFraction", "'int', 12.5", 12, nullptr},
                      LevelRowCase{"IntRowHoldingSignedText", "'int', '+12'", 12, nullptr},
                      LevelRowCase{"IntRowHoldingABlob", "'int', X'3132'", 12, nullptr},
                      LevelRowCase{"IntRowBeyondAnInt", "'int', 5000000000", StoredLevel::kLimit,
                                   nullptr},
                      LevelRowCase{"TextWithoutANumber", "'string', 'twelve'", 0, "twelve"},
                      LevelRowCase{"IntRowWithoutANumber", "'int', 'twelve'", 0, "twelve"}),
    [](const ::testing::TestParamInfo<LevelRowCase>& info) { return info.param.what; });

class UserDataBalanceBeyondTheMostTest : public UserDataTest,
                                         public ::testing::WithParamInterface<const char*> {};

// An edited save can hold any number; what is past the most a player can hold is cut to it
// with a warning, and the text stays under a key of its own so that nothing is lost.
TEST_P(UserDataBalanceBeyondTheMostTest, IsClampedWithAWarningAndItsTextKept) {
  const std::string text = GetParam();
  store().SetString("CurrencyKey", text);
  UserDataManager& data = StartWithDefault(0);

  EXPECT_EQ(data.Currency(), 1e15);
  EXPECT_EQ(store().GetString("CurrencyKey"), "1000000000000000");
  EXPECT_EQ(store().GetString("CurrencyKeyClamped", "lost"), text);
  ASSERT_EQ(engine::Log::Count(LogLevel::Warning), 1);
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Warning, "above the most a player can hold"));

  // Paying on top stays at the most, exactly.
  data.SetCurrency(data.Currency() + 30);
  // A double holds 1000000000000030 exactly, so this result comes from SetCurrency cutting the
  // value and not from rounding.
  EXPECT_EQ(store().GetString("CurrencyKey"), "1000000000000000");
  Relaunch();
  EXPECT_EQ(StartWithDefault(0).Currency(), 1e15);
  // The second run reads a balance that is already within the limit, so it must leave the text
  // kept by the first run alone.
  EXPECT_EQ(store().GetString("CurrencyKeyClamped", "lost"), text);
}

// The first text is one coin past the limit. The second is 2^63, one more than a signed 64-bit
// integer holds, and "1e308" is close to the top of a double, so a reading that went through an
// integer would overflow.
INSTANTIATE_TEST_SUITE_P(Texts, UserDataBalanceBeyondTheMostTest,
                         ::testing::Values("1000000000000001", "9223372036854775808", "1E+20",
                                           "1e308"),
                         [](const auto& info) { return TextCaseName(info.param); });

// A locale with a decimal comma and grouped thousands: balance text must not follow it.
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The character's value is the group size, so numbers are grouped by three: a stream using this
  // locale would write 1234567 as 1.234.567.
  std::string do_grouping() const override { return "\3"; }
};

TEST_F(UserDataTest, BalanceTextIsPlainDigitsWhateverTheLocale) {
  // The new locale owns the facet passed to it and deletes it when the last locale using it is
  // gone, so there is no delete here. The previous locale is kept because the global one is shared
  // by the whole process.
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  UserDataManager& data = StartWithDefault(0);
  data.SetCurrency(1234567);
  // Results are collected while the comma locale is in force and checked after it is restored, so
  // failure messages and later tests do not inherit it.
  const std::string stored = store().GetString("CurrencyKey");
  double parsed = 0;
  const bool parsedBack = ZintGames::StoredBalance::Parse("1234567", parsed);
  std::locale::global(previous);

  EXPECT_EQ(stored, "1234567");
  EXPECT_TRUE(parsedBack);
  EXPECT_EQ(parsed, 1234567);
  EXPECT_EQ(ZintGames::StoredBalance::Text(0.5), "0.5");
}

// ---- Setters ----

TEST_F(UserDataTest, CurrencyIsNeverNegativeAndEveryChangeIsStoredThenAnnounced) {
  UserDataManager& data = StartWithDefault(0);
  std::vector<std::pair<double, std::string>> announced;
  data.OnCurrencyUpdate.AddListener(&data, [&](double v) {
    // The listener already finds the new balance in the store.
    announced.emplace_back(v, engine::PlayerPrefs::GetString("CurrencyKey"));
  });

  // The negative zero is there for its text: -0.0 equals 0 in a comparison, so only the stored "0"
  // shows that the sign was dropped. It and -1e9 both leave the balance at zero, yet each must be
  // announced.
  const std::vector<std::pair<double, std::string>> cases = {
      {75, "75"}, {-5, "0"}, {30, "30"}, {-0.0, "0"}, {-1e9, "0"}, {1e15, "1000000000000000"}};
  for (const auto& [value, text] : cases) {
    data.SetCurrency(value);
    EXPECT_EQ(data.Currency(), text == "0" ? 0 : value) << value;
    EXPECT_EQ(store().GetString("CurrencyKey"), text) << value;
  }
  ASSERT_EQ(announced.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(announced[i].second, cases[i].second);
    EXPECT_EQ(announced[i].first, cases[i].second == "0" ? 0 : cases[i].first);
  }
  // The displayed balance is a separate copy that only follows when asked.
  EXPECT_EQ(data.VisibleCurrency(), 0);
}

TEST_F(UserDataTest, InTheEditorThePurseIsAlwaysFull) {
  engine::EngineOptions o = Options();
  o.editor = true;
  // The editor flag is an engine option, so it takes a new launch; the one from SetUp ran without
  // it.
  Relaunch(o);
  UserDataManager& data = StartWithDefault(0);
  EXPECT_EQ(data.Currency(), 99999);
  data.SetCurrency(5);
  EXPECT_EQ(data.Currency(), 99999);
  // The full purse is written to the save as well, so the 5 just set is kept nowhere.
  EXPECT_EQ(store().GetString("CurrencyKey"), "99999");
}

TEST_F(UserDataTest, VisibleCurrencyTellsListenersWhetherToShowItAtOnce) {
  UserDataManager& data = StartWithDefault(0);
  // Done before the listener is added. The displayed balance stays at 0 here, which is why
  // SyncCurrency later has a difference to close.
  data.SetCurrency(60);
  std::vector<std::pair<double, bool>> seen;
  data.OnVisibleCurrencyUpdate.AddListener(
      &data, [&](double v, bool instant) { seen.emplace_back(v, instant); });
  data.SetVisibleCurrency(10);
  EXPECT_EQ(data.VisibleCurrency(), 10);
  data.SetVisibleCurrencyInstant(20);
  EXPECT_EQ(data.VisibleCurrencyInstant(), 20);
  // Copies the real balance of 60 over the displayed 20 and announces it with true, to be shown at
  // once.
  data.SyncCurrency();
  EXPECT_EQ(data.VisibleCurrency(), 60);
  EXPECT_EQ(seen, (std::vector<std::pair<double, bool>>{{10, false}, {20, true}, {60, true}}));
  // None of this touches the stored balance.
  EXPECT_EQ(store().GetString("CurrencyKey"), "60");
}

// A plain second connection to the save file: it sees only what has been committed.
class CommittedRows {
 public:
  explicit CommittedRows(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  ~CommittedRows() { sqlite3_close(db_); }
  CommittedRows(const CommittedRows&) = delete;
  CommittedRows& operator=(const CommittedRows&) = delete;
  std::string GetString(const std::string& key) { return Read(key).value_or(""); }
  int GetInt(const std::string& key, int fallback) {
    const auto text = Read(key);
    return text ? std::stoi(*text) : fallback;
  }
  // An UPDATE of a key that is not stored changes nothing and still succeeds, so the key must have
  // been written first. A failed ASSERT here leaves this method only, not the calling test.
  void SetInt(const std::string& key, int value) {
    const std::string sql =
        "UPDATE prefs SET value = " + std::to_string(value) + " WHERE key = '" + key + "';";
    ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  }

 private:
  std::optional<std::string> Read(const std::string& key) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1;", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::optional<std::string> out;
    if (sqlite3_step(st) == SQLITE_ROW) {
      // The pointer belongs to the statement and is valid only until it is stepped or finalized,
      // so the text is copied into the result first.
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    // Finalizing ends the read. A SELECT left open could keep a lock on the file and get in the
    // way of the next setter's commit.
    sqlite3_finalize(st);
    return out;
  }
  sqlite3* db_ = nullptr;
};

TEST_F(UserDataTest, EverySetterHasCommittedToTheSaveFileWhenItReturns) {
  UserDataManager& data = StartWithDefault(0);
  // One connection serves the whole test, and each call runs a fresh query, so it sees the latest
  // commit. The fallback of -9 is a value no setter here writes, so a missing row fails the check.
  auto reader = std::make_unique<CommittedRows>(SavePath());

  data.SetCurrency(42);
  EXPECT_EQ(reader->GetString("CurrencyKey"), "42");
  data.SetCurrentLevel(7);
  EXPECT_EQ(reader->GetInt("CurrentLevel", -9), 7);
  data.SetChessProgress(3);
  EXPECT_EQ(reader->GetInt("ChessProgressKey", -9), 3);
  data.SetSelectedBall(2);
  EXPECT_EQ(reader->GetInt("SelectedBall", -9), 2);
  data.SetIsHapticOn(true);
  EXPECT_EQ(reader->GetInt("HapticKey", -9), 1);
  data.SetIsHapticOn(false);
  EXPECT_EQ(reader->GetInt("HapticKey", -9), 0);
  data.SetIsSoundOn(false);
  EXPECT_EQ(reader->GetInt("SoundKey", -9), 0);
  data.SetIsSoundOn(true);
  EXPECT_EQ(reader->GetInt("SoundKey", -9), 1);
  // Setting a value it already holds still writes it: the store mirrors every call.
  reader->SetInt("CurrentLevel", 99);
  data.SetCurrentLevel(7);
  EXPECT_EQ(reader->GetInt("CurrentLevel", -9), 7);
}

TEST_F(UserDataTest, ChessProgressWrapsToZeroFromFour) {
  UserDataManager& data = StartWithDefault(0);
  // From four upwards the value becomes zero and is not taken modulo four: 5 gives 0, not 1.
  // Negative values pass through unchanged.
  const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 1},    {3, 3},   {4, 0},
                                                  {5, 0}, {1000, 0}, {-1, -1}, {-7, -7}};
  for (const auto& [value, kept] : cases) {
    data.SetChessProgress(value);
    EXPECT_EQ(data.ChessProgress(), kept) << value;
    EXPECT_EQ(store().GetInt("ChessProgressKey", -99), kept) << value;
  }
  // The level controller's raise by one after the fourth counted win.
  data.SetChessProgress(3);
  data.SetChessProgress(data.ChessProgress() + 1);
  EXPECT_EQ(data.ChessProgress(), 0);
}

// The wrap belongs to the setter, not to loading: a stored 9 is read as 9, while setting 5 keeps
// 0.
TEST_F(UserDataTest, StoredNumbersOutsideTheirRangesAreTakenUnchanged) {
  store().SetInt("ChessProgressKey", 9);
  store().SetInt("CurrentLevel", -3);
  UserDataManager& data = StartWithDefault(0);
  EXPECT_EQ(data.ChessProgress(), 9);
  EXPECT_EQ(data.CurrentLevel(), -3);
}

TEST_F(UserDataTest, TheSelectedBallIsReadOnceOnFirstUse) {
  UserDataManager& data = StartWithDefault(0);
  // Whatever the store holds at the first read is what counts, not what it held at set-up.
  store().SetInt("SelectedBall", 7);
  EXPECT_EQ(data.SelectedBall(), 7);
  // The first read above has cached 7, so this change is not seen; the setter below replaces both
  // the cached value and the stored one.
  store().SetInt("SelectedBall", 9);
  EXPECT_EQ(data.SelectedBall(), 7);
  data.SetSelectedBall(1);
  EXPECT_EQ(data.SelectedBall(), 1);
  EXPECT_EQ(store().GetInt("SelectedBall"), 1);
}

// ---- Switches ----

struct SwitchCase {
  const char* name;
  std::function<void(engine::Store&)> seed;
  bool hapticOn;
  bool soundOn;
};

class UserDataSwitchTest : public UserDataTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(UserDataSwitchTest, OnlyAStoredOneMeansOn) {
  const SwitchCase& c = GetParam();
  c.seed(store());
  ZintGames::Haptic::HapticManager::isDisabled = c.hapticOn;  // the opposite of what must come
  UserDataManager& data = StartWithDefault(0);
  EXPECT_EQ(data.IsHapticOn(), c.hapticOn);
  EXPECT_EQ(ZintGames::Haptic::HapticManager::isDisabled, !c.hapticOn);
  EXPECT_EQ(data.IsSoundOn(), c.soundOn);
  // Start-up switches the sound manager on, never off.
  EXPECT_EQ(soundSwitchedOn, c.soundOn ? 1 : 0);
}

// The two switches have opposite defaults: haptics are off and sound is on when nothing usable is
// stored. That is why the text "1" leaves haptics off and the text "0" leaves the sound on.
INSTANTIATE_TEST_SUITE_P(
    StoredValues, UserDataSwitchTest,
    ::testing::Values(
        SwitchCase{"NothingStored", [](engine::Store&) {}, false, true},
        SwitchCase{"One",
                   [](engine::Store& s) { s.SetInt("HapticKey", 1), s.SetInt("SoundKey", 1); },
                   true, true},
        SwitchCase{"Zero",
                   [](engine::Store& s) { s.SetInt("HapticKey", 0), s.SetInt("SoundKey", 0); },
                   false, false},
        SwitchCase{"Two",
                   [](engine::Store& s) { s.SetInt("HapticKey", 2), s.SetInt("SoundKey", 2); },
                   false, false},
        SwitchCase{"MinusOne",
                   [](engine::Store& s) { s.SetInt("HapticKey", -1), s.SetInt("SoundKey", -1); },
                   false, false},
        // A switch stored as text is another type, so it reads as its default.
        SwitchCase{"Text",
                   [](engine::Store& s) {
                     s.SetString("HapticKey", "1");
                     s.SetString("SoundKey", "0");
                   },
                   false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Finding the manager ----

TEST_F(UserDataTest, TheGameSeesNoManagerWhenTheSingletonIsOfAnotherClass) {
  // Instance() gives null both before a manager starts and while the running one is of another
  // class, so callers have to be ready for null.
  EXPECT_EQ(UserDataManager::Instance(), nullptr);
  auto& plain = StartManager<ZintGames::Obsolete::ZintUserDataManager>();
  EXPECT_EQ(ZintGames::Obsolete::ZintUserDataManager::Instance(), &plain);
  EXPECT_EQ(UserDataManager::Instance(), nullptr);
  EXPECT_TRUE(plain.IsNewUser());
  EXPECT_EQ(store().GetString("UserVersionKey"), Stamp());
}

TEST_F(UserDataTest, TheManagersTemplateBuildsTheGamesManager) {
  engine::EngineOptions o = Options();
  // Templates are looked up under the data folder, so it has to be set before the launch that
  // loads this one.
  o.dataDir = POD_TEST_DATA_DIR;
  Relaunch(o);
  engine::GameObject& object =
      engine->Instantiate(*engine->assets().GetTemplate("managers/UserDataManager"));
  auto* data = object.GetComponent<UserDataManager>();
  ASSERT_NE(data, nullptr);
  // Nothing here sets editor values as StartManager does, so this is what the manager has when
  // built from the template.
  EXPECT_EQ(data->DefaultCurrency, 0);
  EXPECT_EQ(UserDataManager::Instance(), data);
  EXPECT_TRUE(data->IsNewUser());
  EXPECT_EQ(store().GetString("CurrencyKey"), "0");
}

// ---- The framework's score-keeping variant ----

using FrameworkData = ZintGames::UserDataManager;

TEST_F(UserDataTest, FrameworkVariantKeepsTheBalanceLikeTheGamesManagerButNoStamp) {
  // The legacy integer must win over the default of 10 set below.
  store().SetInt("CurrencyKey", 250);
  auto& data = StartManager<FrameworkData>([](FrameworkData& m) { m.DefaultCurrency = 10; });
  EXPECT_TRUE(data.IsNewUser());
  EXPECT_EQ(store().GetInt("IsNewUser"), 1);
  EXPECT_FALSE(store().HasKey("UserVersionKey"));
  EXPECT_EQ(data.Currency(), 250);
  EXPECT_EQ(store().GetString("CurrencyKey"), "250");
  EXPECT_EQ(data.VisibleCurrency(), 250);
  data.SetCurrency(-5);
  EXPECT_EQ(store().GetString("CurrencyKey"), "0");
}

TEST_F(UserDataTest, FrameworkVariantKeepsTheBestScoreAnEqualOneCounting) {
  store().SetFloat("HighScore", 50);
  auto& data = StartManager<FrameworkData>([](FrameworkData& m) { m.DefaultHighscore = 5; });
  EXPECT_EQ(data.HighScore(), 0);  // read when the component starts
  // Creation alone does not load the score; the component's start does, and it runs in this step.
  Step();
  EXPECT_EQ(data.HighScore(), 50);

  EXPECT_FALSE(data.AddNewScore(49.5f));
  EXPECT_TRUE(data.AddNewScore(50));
  EXPECT_TRUE(data.AddNewScore(80.5f));
  EXPECT_EQ(data.HighScore(), 80.5f);
  EXPECT_EQ(store().GetFloat("HighScore"), 80.5f);

  // Resetting changes the score in memory only, and so does SetHighScore below. The stored 80.5
  // stays, so a later run would load it again.
  data.ResetHighScore();
  EXPECT_EQ(data.HighScore(), 0);
  EXPECT_EQ(store().GetFloat("HighScore"), 80.5f);
  data.SetHighScore(3);
  EXPECT_EQ(store().GetFloat("HighScore"), 80.5f);
}

TEST_F(UserDataTest, FrameworkVariantStartsFromItsDefaultHighScore) {
  auto& data = StartManager<FrameworkData>([](FrameworkData& m) { m.DefaultHighscore = 12; });
  Step();
  EXPECT_EQ(data.HighScore(), 12);
}

TEST_F(UserDataTest, FrameworkVariantExperienceStaysWithinZeroToThree) {
  auto& data = StartManager<FrameworkData>();
  // The running total is limited after each addition: 1, then 2.5, then 4.5 cut to 3, then -1
  // raised to 0, then 0.25. The last step shows that the amount cut off is not remembered. These
  // fractions are exact in a float, so plain equality works.
  const std::vector<std::pair<float, float>> steps = {
      {1, 1}, {1.5f, 2.5f}, {2, 3}, {-4, 0}, {0.25f, 0.25f}};
  for (const auto& [add, total] : steps) {
    data.AddExpPoint(add);
    EXPECT_EQ(store().GetFloat("ExpPoint", -1), total) << add;
  }
}

TEST_F(UserDataTest, FrameworkVariantDifficultyFollowsTheLastRank) {
  auto& data = StartManager<FrameworkData>();
  EXPECT_EQ(data.GetDifficultyRate(), 0);  // nothing stored reads as rank 10
  // The rates fit (10 - rank) / 9 held between 0 and 1: rank 4 gives 6/9, rank 0 would give 10/9
  // and is cut to 1, and rank 11 would fall below zero and gives 0. The rank itself is stored
  // without a limit.
  const std::vector<std::pair<int, float>> cases = {{10, 0}, {1, 1},  {4, 6.0f / 9.0f}, {0, 1},
                                                    {-3, 1}, {11, 0}, {99, 0}};
  for (const auto& [rank, rate] : cases) {
    data.SetLastRanking(rank);
    EXPECT_EQ(store().GetInt("LastRank"), rank);
    EXPECT_FLOAT_EQ(data.GetDifficultyRate(), rate) << rank;
  }
}

TEST_F(UserDataTest, FrameworkVariantLevelForPoints) {
  auto& data = StartManager<FrameworkData>([](FrameworkData& m) { m.PointPerLevel = 100; });
  // The level is the score divided by PointPerLevel and rounded down: 250 / 100 gives 2, and -1
  // gives -1 where dropping the fraction would give 0. A score of 1e30 is held at the largest int,
  // because converting a float that does not fit is undefined.
  const std::vector<std::pair<float, int>> cases = {
      {0, 0}, {99, 0}, {100, 1}, {250, 2}, {-1, -1}, {1e30f, std::numeric_limits<int>::max()}};
  for (const auto& [score, level] : cases) {
    data.SetHighScore(score);
    EXPECT_EQ(data.GetLevelForPoint(), level) << score;
  }
  // With zero points per level there is nothing to divide by, so the level is 0 and an error is
  // logged.
  data.PointPerLevel = 0;
  data.SetHighScore(250);
  EXPECT_EQ(data.GetLevelForPoint(), 0);
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Error, "PointPerLevel is 0"));
}

}  // namespace
