/*
 * Keeps uncollected rewards as integers in the player's preferences and checks them when they are
 * read back. One key decides whether a reward is pending: the level for a win, the keys left for a
 * chest, the id for a challenge. The other keys only add details and count for nothing without it.
 * Functions that change several keys at once do so in a transaction, so that a record is stored or
 * cleared as a whole.
 */
#include "foundation/PendingRewards.h"

#include <climits>

#include "platform/Log.h"
#include "platform/Store.h"

namespace {

// An integer under `key`, or nothing when the key is absent. A key that holds another type
// cannot come from the game: it reads as absent, with a warning, and stays as it is.
std::optional<int> StoredInt(const std::string& key) {
  if (!engine::PlayerPrefs::HasKey(key)) return std::nullopt;
  // INT_MIN is the fallback, so getting it from a key that exists marks a value of another type; a
  // stored INT_MIN would read as absent too.
  const int value = engine::PlayerPrefs::GetInt(key, INT_MIN);
  if (value == INT_MIN) {
    engine::Log::Warning("The saved \"" + key + "\" is not a whole number; it is left unread");
    return std::nullopt;
  }
  return value;
}

// Takes the nearer bound: in a range of 0 to 3, 7 becomes 3 and -2 becomes 0. Only the returned
// value changes; the store keeps its own.
int Within(const std::string& key, int value, int lowest, int highest) {
  if (value >= lowest && value <= highest) return value;
  const int kept = value < lowest ? lowest : highest;
  engine::Log::Warning("The saved \"" + key + "\" of " + std::to_string(value) +
                       " is out of its range " + std::to_string(lowest) + " to " +
                       std::to_string(highest) + "; taken as " + std::to_string(kept));
  return kept;
}

}  // namespace

std::optional<PendingRewards::Win> PendingRewards::PendingWin() {
  const std::optional<int> level = StoredInt(WinLevelKey);
  if (!level) return std::nullopt;
  Win win;
  win.level = *level;
  const int coins = StoredInt(WinCoinsKey).value_or(0);
  // Only the two rewards of the win popup can be on their way; anything else leaves the
  // choice open again.
  if (coins != 0 && coins != kPlainWinCoins && coins != kTripleWinCoins) {
    engine::Log::Warning("The saved \"" + WinCoinsKey + "\" of " + std::to_string(coins) +
                         " is no win reward; the reward is offered again");
  } else {
    win.coins = coins;
  }
  // Any value but 1, or no value, counts as not reported.
  win.reported = StoredInt(WinReportedKey).value_or(0) == 1;
  return win;
}

// Resets the coins and the reported mark along with the level, so nothing of an earlier win
// carries over to this one.
void PendingRewards::StoreWin(int level) {
  engine::PlayerPrefs::Transaction store;
  engine::PlayerPrefs::SetInt(WinLevelKey, level);
  engine::PlayerPrefs::SetInt(WinCoinsKey, 0);
  engine::PlayerPrefs::DeleteKey(WinReportedKey);
}

// The amount is not checked here: PendingWin accepts 0, 30 or 90 and reads anything else as an
// open choice.
void PendingRewards::ChooseWinCoins(int coins) {
  if (!engine::PlayerPrefs::HasKey(WinLevelKey)) return;
  engine::PlayerPrefs::SetInt(WinCoinsKey, coins);
}

void PendingRewards::MarkWinReported() {
  if (!engine::PlayerPrefs::HasKey(WinLevelKey)) return;
  engine::PlayerPrefs::SetInt(WinReportedKey, 1);
}

void PendingRewards::ClearWin() {
  engine::PlayerPrefs::Transaction clear;
  engine::PlayerPrefs::DeleteKey(WinLevelKey);
  engine::PlayerPrefs::DeleteKey(WinCoinsKey);
  engine::PlayerPrefs::DeleteKey(WinReportedKey);
}

bool PendingRewards::HasPendingChest() {
  // The count itself doesn't matter: a chest with 0 keys left is still pending.
  return StoredInt(ChestKeysKey).has_value();
}

std::optional<PendingRewards::Chest> PendingRewards::PendingChest(int keyCount) {
  const std::optional<int> keys = StoredInt(ChestKeysKey);
  if (!keys) return std::nullopt;
  Chest chest;
  chest.keys = Within(ChestKeysKey, *keys, 0, keyCount);
  chest.extra = StoredInt(ChestExtraKey).value_or(0) == 1;
  chest.prize = StoredInt(ChestPrizeKey);
  return chest;
}

void PendingRewards::StoreChest(const Chest& chest) {
  engine::PlayerPrefs::Transaction store;
  engine::PlayerPrefs::SetInt(ChestKeysKey, chest.keys);
  engine::PlayerPrefs::SetInt(ChestExtraKey, chest.extra ? 1 : 0);
  if (chest.prize) {
    engine::PlayerPrefs::SetInt(ChestPrizeKey, *chest.prize);
  } else {
    // A leftover key would be read back as a prize won in this chest.
    engine::PlayerPrefs::DeleteKey(ChestPrizeKey);
  }
}

void PendingRewards::ClearChest() {
  engine::PlayerPrefs::Transaction clear;
  engine::PlayerPrefs::DeleteKey(ChestKeysKey);
  engine::PlayerPrefs::DeleteKey(ChestExtraKey);
  engine::PlayerPrefs::DeleteKey(ChestPrizeKey);
}

std::optional<int> PendingRewards::PendingChallenge() {
  return StoredInt(ChallengeKey);
}

void PendingRewards::StoreChallenge(int id) {
  // There is room for one challenge, so a new id replaces an unclaimed one.
  engine::PlayerPrefs::SetInt(ChallengeKey, id);
}

void PendingRewards::ClearChallenge() {
  engine::PlayerPrefs::DeleteKey(ChallengeKey);
}
