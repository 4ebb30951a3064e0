#include "foundation/UserDataManager.h"

#include <algorithm>

#include "foundation/HapticManager.h"
#include "foundation/StoredLevel.h"
#include "platform/PerEngine.h"
#include "platform/Store.h"

UserDataManager* UserDataManager::Instance() {
  return dynamic_cast<UserDataManager*>(ZintGames::Obsolete::ZintUserDataManager::Instance());
}

void UserDataManager::SetCurrentLevel(int value) {
  currentLevel = value;
  engine::PlayerPrefs::SetInt(CurrentLevelKey, currentLevel);
}

void UserDataManager::SetChessProgress(int value) {
  chessProgress = value >= 4 ? 0 : value;
  engine::PlayerPrefs::SetInt(ChessProgressKey, chessProgress);
}

int UserDataManager::SelectedBall() {
  if (!isSelectedBallLoaded) {
    selectedBall = engine::PlayerPrefs::GetInt(SelectedBallKey, -1);
    isSelectedBallLoaded = true;
  }
  return selectedBall;
}

void UserDataManager::SetSelectedBall(int value) {
  selectedBall = value;
  engine::PlayerPrefs::SetInt(SelectedBallKey, selectedBall);
}

void UserDataManager::SetIsHapticOn(bool value) {
  isHapticOn = value;
  engine::PlayerPrefs::SetInt(HapticKey, isHapticOn ? 1 : 0);
}

void UserDataManager::SetIsSoundOn(bool value) {
  isSoundOn = value;
  engine::PlayerPrefs::SetInt(SoundKey, isSoundOn ? 1 : 0);
}

void UserDataManager::SetIsAnalyticsOn(bool value) {
  analyticsChoice = value ? 1 : 0;
  engine::PlayerPrefs::SetInt(AnalyticsKey, analyticsChoice);
}

std::function<void()>& UserDataManager::SoundSwitchOn() {
  return engine::PerEngine<SoundSwitch>().switchOn;
}

void UserDataManager::SetSoundSwitchOn(std::function<void()> switchOn) {
  SoundSwitchOn() = std::move(switchOn);
}

void UserDataManager::Init() {
  ZintGames::Obsolete::ZintUserDataManager::Init();

  chessProgress = engine::PlayerPrefs::GetInt(ChessProgressKey, 0);
  // A stored level is taken as it stands, but one near the ends of an int (an edited or damaged
  // save) would overflow the "level + 1" that the labels, the level lists and the next win do;
  // no player reaches a billion levels, so the extremes are held back to that. A row that holds
  // its number in another form is still the player's level.
  currentLevel = StoredLevel::Load(CurrentLevelKey);

  // Haptics stay off until the player turns them on; any stored value but 1 means off.
  const int haptic = engine::PlayerPrefs::GetInt(HapticKey, 0);
  isHapticOn = haptic == 1;
  ZintGames::Haptic::HapticManager::isDisabled = haptic != 1;

  // Not answered yet (-1) until the player says yes or no; any stored value but 1 means no.
  const int analytics = engine::PlayerPrefs::GetInt(AnalyticsKey, -1);
  analyticsChoice = analytics == -1 || analytics == 1 ? analytics : 0;

  // Start-up only ever switches the sound manager on; a stored "off" reaches it through the
  // sound toggle, and until then it keeps its editor value.
  const int sound = engine::PlayerPrefs::GetInt(SoundKey, 1);
  isSoundOn = sound == 1;
  if (sound == 1 && SoundSwitchOn()) SoundSwitchOn()();
}
