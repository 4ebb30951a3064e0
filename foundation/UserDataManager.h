#pragma once
#include <functional>
#include <string>

#include "foundation/ZintUserDataManager.h"

// The game's player data on top of the framework's balance: the level reached, the chest
// progress, the chosen ball skin, the haptics and sound switches and the player's answer on
// analytics.
class UserDataManager : public ZintGames::Obsolete::ZintUserDataManager {
 public:
  static inline const std::string CurrentLevelKey = "CurrentLevel";
  static inline const std::string HapticKey = "HapticKey";
  static inline const std::string SoundKey = "SoundKey";
  static inline const std::string ChessProgressKey = "ChessProgressKey";
  // 1 once the player allowed analytics and ad attribution, 0 once they declined; absent (or -1)
  // while they have not been asked.
  static inline const std::string AnalyticsKey = "AnalyticsKey";

  const std::string SelectedBallKey = "SelectedBall";

  // The framework singleton seen as the game's manager; null when there is none or it is of
  // another class.
  static UserDataManager* Instance();

  template <class F>
  static void Fields(F& f) {
    ZintGames::Obsolete::ZintUserDataManager::Fields(f);
  }

  int CurrentLevel() const { return currentLevel; }
  void SetCurrentLevel(int value);

  int ChessProgress() const { return chessProgress; }
  // Four or more wraps to 0: the chest is due every fourth counted win.
  void SetChessProgress(int value);

  // Loaded from the store on the first read only.
  int SelectedBall();
  void SetSelectedBall(int value);

  bool IsHapticOn() const { return isHapticOn; }
  void SetIsHapticOn(bool value);

  bool IsSoundOn() const { return isSoundOn; }
  void SetIsSoundOn(bool value);

  // Whether the player has answered the analytics question, and whether they allowed it; any
  // stored answer but 1 counts as declined.
  bool HasAnalyticsChoice() const { return analyticsChoice != -1; }
  bool IsAnalyticsOn() const { return analyticsChoice == 1; }
  void SetIsAnalyticsOn(bool value);

  // The sound manager lives in a folder built on this one, so the game's wiring hands in how
  // to switch it on, for the running engine; start-up calls it when the stored sound setting
  // is on.
  static void SetSoundSwitchOn(std::function<void()> switchOn);

  void Init() override;

 protected:
  int currentLevel = 0;
  int selectedBall = -1;
  bool isSelectedBallLoaded = false;
  int chessProgress = 0;
  bool isHapticOn = false;
  bool isSoundOn = false;
  int analyticsChoice = -1;

 private:
  struct SoundSwitch {
    std::function<void()> switchOn;
  };
  static std::function<void()>& SoundSwitchOn();
};
