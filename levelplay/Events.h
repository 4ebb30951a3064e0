#pragma once
#include <string>

#include "platform/Action.h"
#include "platform/Math.h"

class Ball;

// The hub through which level play is wired: publishers raise, subscribers add themselves and
// take themselves off again when they go away. The lists live for the whole run.
class Events {
 public:
  static inline engine::Action<Ball&> OnBallSpawn;
  static inline engine::Action<Ball&> OnBallDeactivate;
  static inline engine::Action<> OnFinishCheck;
  static inline engine::Action<> OnValid;
  static inline engine::Action<> OnNotValid;
  static inline engine::Action<> TapToStart;
  static inline engine::Action<> OnNextLevel;
  static inline engine::Action<const std::string&> OnBallSelected;
  static inline engine::Action<> RemoveSelectable;
  static inline engine::Action<> OnRestart;
  static inline engine::Action<engine::Vector3> OnBoomSelected;
  static inline engine::Action<> OnRefreshBallSpawner;

  static void OnBallSpawnAction(Ball& ball) { OnBallSpawn.Invoke(ball); }
  static void OnBallDeactivateAction(Ball& ball) { OnBallDeactivate.Invoke(ball); }
  static void OnFinishCheckAction() { OnFinishCheck.Invoke(); }
  static void OnValidAction() { OnValid.Invoke(); }
  static void OnNotValidAction() { OnNotValid.Invoke(); }
  static void OnTapToStartAction() { TapToStart.Invoke(); }
  static void OnNextLevelAction() { OnNextLevel.Invoke(); }
  static void OnBallSelectedAction(const std::string& key) { OnBallSelected.Invoke(key); }
  static void OnRemoveSelectable() { RemoveSelectable.Invoke(); }
  static void OnRestartAction() { OnRestart.Invoke(); }
  static void OnBoomSelectedAction(engine::Vector3 position) { OnBoomSelected.Invoke(position); }
  static void OnRefreshBallSpawnerAction() { OnRefreshBallSpawner.Invoke(); }
};
