/*
 * Writes the save a session starts from, with ordinary and odd values mixed by a seed.
 * ReadCatalogue() collects the challenges and skin ids from the data folder; WriteStartSave()
 * opens the store, lets a Writer fill it according to the chosen start, and returns a list of what
 * was written. The Writer's methods share one random stream, so the order of calls and of
 * catalogue entries decides what a seed produces.
 */
#include "tools/monkey/StartSaves.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/Store.h"

namespace fs = std::filesystem;

namespace monkey {

// A file that is no valid JSON parses to a discarded value instead of throwing, fails is_object()
// and is left out. A folder that cannot be opened gives an empty list through ec, and missing
// numbers read as 0.
Catalogue ReadCatalogue(const std::string& dataDir) {
  Catalogue out;
  auto read = [](const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
  };
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::path(dataDir) / "challenges", ec)) {
    const auto j = read(e.path());
    if (j.is_object() && j.contains("id")) {
      out.challenges.push_back({j.value("id", 0), j.value("levelToUnlock", 0), j.value("time", 0)});
    }
  }
  for (const auto& e : fs::directory_iterator(fs::path(dataDir) / "skins", ec)) {
    const auto j = read(e.path());
    if (j.is_object() && j.contains("Id")) out.skins.push_back(j.value("Id", 0));
  }
  return out;
}

namespace {

// Int(), Text() and Float() store a value and add it to said_. The store is held by reference and
// must outlive the Writer.
class Writer {
 public:
  Writer(engine::Store& store, uint64_t seed) : store_(store), rng_(seed ^ 0x5A7E5A7Eull) {}

  int Below(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
  bool OneIn(int n) { return Below(n) == 0; }

  void Int(const std::string& key, int value) {
    store_.SetInt(key, value);
    Note(key + "=" + std::to_string(value));
  }
  void Text(const std::string& key, const std::string& value) {
    store_.SetString(key, value);
    Note(key + "=\"" + value + "\"");
  }
  void Float(const std::string& key, float value) {
    store_.SetFloat(key, value);
    Note(key + "=" + std::to_string(value) + "f");
  }

  // A player who has played before: the first start's marks are there.
  void Played() {
    // These go straight to the store, so they are not listed in said().
    store_.SetInt("IsNewUser", 1);
    store_.SetString("UserVersionKey", "new_user_0.0.9");
  }

  void Level(int level) {
    Int("CurrentLevel", level);
    // Four in five saves have chest progress in step with the level, 10 giving 2; the others draw
    // from 0 to 3 whatever the level.
    Int("ChessProgressKey", OneIn(5) ? Below(4) : level % 4);
  }

  void Balance() {
    static const char* const kOdd[] = {"179.5",
                                       "999999999999999",
                                       "1000000000000000",
                                       "1e15",
                                       "9223372036854775808",
                                       "18446744073709551616",
                                       "16777217",
                                       "-40",
                                       "1e300",
                                       "nan",
                                       "inf",
                                       "0.1",
                                       "abc",
                                       "",
                                       " 12",
                                       "12abc",
                                       "5000",
                                       "100000"};
    // The two picks past the table change the stored type: with 18 texts, 18 writes an integer and
    // 19 a float.
    const int pick = Below(static_cast<int>(std::size(kOdd)) + 2);
    if (pick == static_cast<int>(std::size(kOdd))) {
      Int("CurrencyKey", 250 + Below(5000));  // an older form stored an integer
    } else if (pick > static_cast<int>(std::size(kOdd))) {
      Float("CurrencyKey", 3.5f);
    } else {
      Text("CurrencyKey", kOdd[pick]);
    }
  }

  void Challenges(const Catalogue& c, int level) {
    for (const auto& ch : c.challenges) {
      const std::string id = std::to_string(ch.id);
      // A challenge within the player's level gets state 1 to 3 and one above it 0 to 3. One in
      // twelve is then replaced by 7 or -1, outside both ranges.
      int state = ch.levelToUnlock <= level ? 1 + Below(3) : Below(4);
      if (OneIn(12)) state = OneIn(2) ? 7 : -1;
      Int("challengeState" + id, state);
      if (state == 2 || OneIn(4)) {
        // The usual score is 0 to ch.seconds inclusive; the added 1 also keeps Below() from
        // dividing by zero when the time is 0.
        Int("challengeScore" + id, OneIn(10) ? (OneIn(2) ? -3 : 99999) : Below(ch.seconds + 1));
      }
    }
  }

  void Skins(const Catalogue& c) {
    for (const int id : c.skins) {
      const std::string n = std::to_string(id);
      if (!OneIn(3)) Int("UnlockedBall" + n, OneIn(10) ? 2 : Below(2));
      if (OneIn(3)) Int("WatchedBall" + n, Below(6));
    }
    // Three picks lie past the end of the list. With 10 skins, 10 selects 99, 11 selects -7 and 12
    // selects -1, and an empty list still gives one of these.
    const int selected = Below(static_cast<int>(c.skins.size()) + 3);
    Int("SelectedBall", selected < static_cast<int>(c.skins.size())
                            ? c.skins[static_cast<size_t>(selected)]
                            : (selected % 3 == 0 ? -1 : (selected % 3 == 1 ? 99 : -7)));
    Text("CurrencyKey", std::to_string(Below(3000)));
  }

  void Tools() {
    Int("BoomButtonFree", Below(2));
    Int("ShakeButtonFree", Below(2));
    Int("SoundKey", OneIn(4) ? 5 : Below(2));
    Int("HapticKey", OneIn(4) ? -1 : Below(2));
  }

  // Spoils one key, by a wrong type or by a number out of range, such as a level stored as text or
  // below zero.
  void OddTypes() {
    switch (Below(6)) {
      case 0:
        Text("CurrentLevel", std::to_string(3 + Below(30)));
        break;
      case 1:
        Int("CurrentLevel", -1 - Below(20));
        break;
      case 2:
        Int("ChessProgressKey", OneIn(2) ? 17 : -2);
        break;
      case 3:
        Text("SelectedBall", "Ball3");
        break;
      case 4:
        Float("challengeState1", 2.0f);
        break;
      default:
        Text("BoomButtonFree", "yes");
        break;
    }
  }

  // Rewards a run ended before paying: a win's, its chest's keys, a challenge's claim; now and
  // then in a form the game never writes.
  void Pending(const Catalogue& c, int level) {
    // A level of 0 becomes 1 here, so the ordinary pending win is for level 1 or higher.
    const int won = std::max(1, level);
    Int("PendingWinLevel", OneIn(6) ? (OneIn(2) ? won + 5 : -3) : won);
    const int coins[] = {0, 0, 30, 90, 45};
    Int("PendingWinCoins", coins[Below(5)]);
    if (OneIn(2)) Int("PendingWinReported", Below(2));
    if (OneIn(2)) {
      Int("PendingChestKeys", OneIn(6) ? 7 : Below(4));
      Int("PendingChestExtra", Below(2));
      if (OneIn(3) && !c.skins.empty()) {
        Int("PendingChestPrize",
            OneIn(4) ? 99 : c.skins[static_cast<size_t>(Below(static_cast<int>(c.skins.size())))]);
      }
    }
    if (OneIn(2) && !c.challenges.empty()) {
      const auto& ch =
          c.challenges[static_cast<size_t>(Below(static_cast<int>(c.challenges.size())))];
      Int("PendingChallenge", OneIn(6) ? 42 : ch.id);
      Int("challengeState" + std::to_string(ch.id), 2);
    }
  }

  std::string said() const { return said_; }

 private:
  void Note(const std::string& what) { said_ += (said_.empty() ? "" : ", ") + what; }

  engine::Store& store_;
  std::mt19937_64 rng_;
  std::string said_;
};

}  // namespace

std::string WriteStartSave(const std::string& folder, Start start, uint64_t seed,
                           const Catalogue& catalogue) {
  if (start == Start::Fresh) return "no save";
  fs::create_directories(folder);
  auto store = engine::Store::OpenFile((fs::path(folder) / "save.db").string());
  Writer w(*store, seed);
  w.Played();
  // Drawn before the switch whether or not the start uses it; FarLevel and Mixed get levels 8 to
  // 57 or 60 to 9059.
  const int level = w.OneIn(2) ? 8 + w.Below(50) : 60 + w.Below(9000);
  switch (start) {
    case Start::FarLevel:
      w.Level(level);
      w.Text("CurrencyKey", std::to_string(w.Below(2000)));
      break;
    case Start::OddBalance:
      w.Level(w.Below(45));
      w.Balance();
      break;
    case Start::Challenges: {
      const int near = 3 + w.Below(45);
      w.Level(near);
      w.Challenges(catalogue, near);
      break;
    }
    case Start::Skins:
      w.Level(w.Below(40));
      w.Skins(catalogue);
      break;
    case Start::Tools:
      w.Level(w.Below(40));
      w.Tools();
      break;
    case Start::OddTypes:
      w.Level(w.Below(40));
      w.OddTypes();
      break;
    case Start::Pending: {
      const int near = 1 + w.Below(45);
      w.Level(near);
      w.Text("CurrencyKey", std::to_string(w.Below(2000)));
      w.Pending(catalogue, near);
      break;
    }
    case Start::Mixed:
    default:
      // Later steps write some keys again: Skins() sets CurrencyKey and Balance() may set it once
      // more, so the returned list can name a key twice, the latest value last.
      w.Level(level);
      w.Skins(catalogue);
      w.Challenges(catalogue, level);
      w.Tools();
      if (w.OneIn(2)) w.Balance();
      if (w.OneIn(3)) w.OddTypes();
      if (w.OneIn(3)) w.Pending(catalogue, level);
      break;
  }
  return w.said();
}

}  // namespace monkey
