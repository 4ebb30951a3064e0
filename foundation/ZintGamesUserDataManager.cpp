/*
 * Keeps a balance, a high score, experience points and a last rank in PlayerPrefs. Init loads the
 * balance and passes it through the same setters later changes use, so listeners hear the starting
 * value too. The high score is loaded in Start, which has to run before AddNewScore, since scores
 * are compared with the record in memory.
 */
#include "foundation/ZintGamesUserDataManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/StoredBalance.h"
#include "platform/Log.h"
#include "platform/Store.h"

namespace ZintGames {

void UserDataManager::SetCurrency(double value) {
  currency = StoredBalance::Bounded(value);
  engine::PlayerPrefs::SetString(CurrencyKey, StoredBalance::Text(currency));
  OnCurrencyUpdate.Invoke(currency);
}

void UserDataManager::SetVisibleCurrency(double value) {
  // The shown figure is not stored and leaves the real balance alone.
  visibleCurrency = value;
  OnVisibleCurrencyUpdate.Invoke(value, false);
}

void UserDataManager::SetVisibleCurrencyInstant(double value) {
  visibleCurrency = value;
  OnVisibleCurrencyUpdate.Invoke(value, true);
}

void UserDataManager::Init() {
  MonoSingleton<UserDataManager>::Init();
  // The new-user flag and the balance rewritten in its current form land together.
  engine::PlayerPrefs::Transaction firstStart;
  // Read before the flag is written below; the other way round no player would ever count as new.
  isNewUser = engine::PlayerPrefs::GetInt(NewUserKey, 0) == 0;
  engine::PlayerPrefs::SetInt(NewUserKey, 1);
  SetCurrency(StoredBalance::Load(CurrencyKey, DefaultCurrency));
  SetVisibleCurrencyInstant(currency);
}

void UserDataManager::Start() {
  highScore = engine::PlayerPrefs::GetFloat(HighScoreKey, DefaultHighscore);
}

bool UserDataManager::AddNewScore(float score) {
  if (score < highScore) return false;
  highScore = score;
  engine::PlayerPrefs::SetFloat(HighScoreKey, highScore);
  return true;
}

bool UserDataManager::AddNewScore(int score) {
  return AddNewScore(static_cast<float>(score));
}

void UserDataManager::AddExpPoint(float exp) {
  const float total = engine::PlayerPrefs::GetFloat(ExpPointKey, 0) + exp;
  // With 2.5 stored, adding 1 stores 3, and a negative gain stops at 0.
  engine::PlayerPrefs::SetFloat(ExpPointKey, std::clamp(total, 0.0f, 3.0f));
}

void UserDataManager::SetLastRanking(int rank) {
  engine::PlayerPrefs::SetInt(LastRankKey, rank);
}

float UserDataManager::GetDifficultyRate() const {
  // Nothing stored counts as rank 10, a rate of 0. Rank 4 gives 6 / 9, about 0.67.
  const int rank = std::clamp(engine::PlayerPrefs::GetInt(LastRankKey, 10), 1, 10);
  return static_cast<float>(10 - rank) / 9.0f;
}

int UserDataManager::GetLevelForPoint() const {
  if (PointPerLevel == 0) {
    engine::Log::Error("ZintGames.UserDataManager on " + name() +
                       ": PointPerLevel is 0, so no level can be worked out; using level 0");
    return 0;
  }
  // With 100 points per level, a record of 250 gives level 2.
  const float level = std::floor(highScore / static_cast<float>(PointPerLevel));
  // A record beyond what an int holds (or a stored NaN) must not turn into undefined behaviour.
  if (std::isnan(level)) return 0;
  // As a float the largest int rounds up to 2147483648, so >= also stops that value, which the
  // cast could not hold.
  if (level >= static_cast<float>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  if (level <= static_cast<float>(std::numeric_limits<int>::min())) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(level);
}

}  // namespace ZintGames
