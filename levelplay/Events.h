#pragma once
#include <string>

#include "platform/Action.h"
#include "platform/Math.h"

class Ball;

// The hub through which level play is wired: publishers raise, subscribers add themselves and
// take themselves off again when they go away. The lists live for the whole run.
class Events {
 public:
  // A ball was taken from the pool into play (Ball::Init); the controller lists it.
  static inline engine::Action<Ball&> OnBallSpawn;
  // Never raised nor heard; kept with its raise operation.
  static inline engine::Action<Ball&> OnBallDeactivate;
  // The win check has filled: the level is won (the controller wins it; spawner buttons go).
  static inline engine::Action<> OnFinishCheck;
  // The latest line check found every active ball at or below the limit line.
  static inline engine::Action<> OnValid;
  // The latest line check found a ball above the limit line (or no line to judge by).
  static inline engine::Action<> OnNotValid;
  // The player tapped the tap-to-start panel: play of the built level begins.
  static inline engine::Action<> TapToStart;
  // Never raised nor heard; kept with its raise operation.
  static inline engine::Action<> OnNextLevel;
  // A ball hit the floor and left play; the argument is its pool key (its spawner gets the
  // count back, a running win check is aborted).
  static inline engine::Action<const std::string&> OnBallSelected;
  // Right after OnFinishCheck: balls drop their tap selection and can no longer be tapped.
  static inline engine::Action<> RemoveSelectable;
  // The level restarts (either restart of the controller): every ball in play returns to the pool.
  static inline engine::Action<> OnRestart;
  // A ball was tapped while the boom waits for a target; the argument is its world position.
  static inline engine::Action<engine::Vector3> OnBoomSelected;
  // The counts are back at full after a restart; spawner buttons redraw their counts.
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
