#pragma once
#include <string>

#include "foundation/MonoSingleton.h"
#include "platform/Action.h"

namespace ZintGames {

// The framework's other player data manager, for score-chasing games: the coin balance as the
// game's manager keeps it, plus a high score, experience points and the last ranking. Pod Drop
// itself does not use it.
class UserDataManager : public MonoSingleton<UserDataManager> {
 public:
  static inline const std::string NewUserKey = "IsNewUser";
  static inline const std::string HighScoreKey = "HighScore";
  static inline const std::string ExpPointKey = "ExpPoint";
  static inline const std::string LastRankKey = "LastRank";
  static inline const std::string CurrencyKey = "CurrencyKey";

  int PointPerLevel = 0;
  float DefaultHighscore = 0;
  double DefaultCurrency = 0;

  engine::Action<double, bool> OnVisibleCurrencyUpdate;
  engine::Action<double> OnCurrencyUpdate;

  template <class F>
  static void Fields(F& f) {
    MonoSingleton<UserDataManager>::Fields(f);
    f.Field("PointPerLevel", &UserDataManager::PointPerLevel);
    f.Field("DefaultHighscore", &UserDataManager::DefaultHighscore);
    f.Field("DefaultCurrency", &UserDataManager::DefaultCurrency);
  }

  bool IsNewUser() const { return isNewUser; }
  void SetIsNewUser(bool value) { isNewUser = value; }

  double Currency() const { return currency; }
  void SetCurrency(double value);
  double VisibleCurrency() const { return visibleCurrency; }
  void SetVisibleCurrency(double value);
  double VisibleCurrencyInstant() const { return visibleCurrency; }
  void SetVisibleCurrencyInstant(double value);
  void SyncCurrency() { SetVisibleCurrencyInstant(currency); }

  // In memory only; AddNewScore is what stores a record.
  float HighScore() const { return highScore; }
  void SetHighScore(float value) { highScore = value; }

  // True, and stored, when `score` equals or beats the high score.
  bool AddNewScore(float score);
  bool AddNewScore(int score);
  // Forgets the record for this run; the stored one stays.
  void ResetHighScore() { highScore = 0; }

  // Experience builds up in the store from 0 to 3.
  void AddExpPoint(float exp);
  void SetLastRanking(int rank);
  // 0 after finishing last (rank 10) up to 1 after finishing first.
  float GetDifficultyRate() const;
  int GetLevelForPoint() const;

  void Init() override;

 protected:
  void Start() override;

  bool isNewUser = false;
  float highScore = 0;
  double visibleCurrency = 0;
  double currency = 0;
};

}  // namespace ZintGames
