#pragma once
#include <string>

#include "platform/Action.h"
#include "platform/Math.h"
#include "platform/PerEngine.h"

class Ball;

// The hub's lists of one run: the engine keeps them, so a run starts with none.
struct EventsHub {
  engine::Action<Ball&> OnBallSpawn;
  engine::Action<Ball&> OnBallDeactivate;
  engine::Action<> OnFinishCheck;
  engine::Action<> OnValid;
  engine::Action<> OnNotValid;
  engine::Action<> TapToStart;
  engine::Action<> OnNextLevel;
  engine::Action<const std::string&> OnBallSelected;
  engine::Action<> RemoveSelectable;
  engine::Action<> OnRestart;
  engine::Action<engine::Vector3> OnBoomSelected;
  engine::Action<> OnRefreshBallSpawner;
};

// The hub through which level play is wired: publishers raise, subscribers add themselves and
// take themselves off again when they go away. The lists live as long as the engine.
class Events {
 public:
  // A ball was taken from the pool into play (Ball::Init); the controller lists it.
  static constexpr engine::PerEngineAction<&EventsHub::OnBallSpawn> OnBallSpawn{};
  // Never raised nor heard; kept with its raise operation.
  static constexpr engine::PerEngineAction<&EventsHub::OnBallDeactivate> OnBallDeactivate{};
  // The win check has filled: the level is won (the controller wins it; spawner buttons go).
  static constexpr engine::PerEngineAction<&EventsHub::OnFinishCheck> OnFinishCheck{};
  // The latest line check found every active ball at or below the limit line.
  static constexpr engine::PerEngineAction<&EventsHub::OnValid> OnValid{};
  // The latest line check found a ball above the limit line (or no line to judge by).
  static constexpr engine::PerEngineAction<&EventsHub::OnNotValid> OnNotValid{};
  // The player tapped the tap-to-start panel: play of the built level begins.
  static constexpr engine::PerEngineAction<&EventsHub::TapToStart> TapToStart{};
  // Never raised nor heard; kept with its raise operation.
  static constexpr engine::PerEngineAction<&EventsHub::OnNextLevel> OnNextLevel{};
  // A ball hit the floor and left play; the argument is its pool key (its spawner gets the
  // count back, a running win check is aborted).
  static constexpr engine::PerEngineAction<&EventsHub::OnBallSelected> OnBallSelected{};
  // Right after OnFinishCheck: balls drop their tap selection and can no longer be tapped.
  static constexpr engine::PerEngineAction<&EventsHub::RemoveSelectable> RemoveSelectable{};
  // The level restarts (either restart of the controller): every ball in play returns to the pool.
  static constexpr engine::PerEngineAction<&EventsHub::OnRestart> OnRestart{};
  // A ball was tapped while the boom waits for a target; the argument is its world position.
  static constexpr engine::PerEngineAction<&EventsHub::OnBoomSelected> OnBoomSelected{};
  // The counts are back at full after a restart; spawner buttons redraw their counts.
  static constexpr engine::PerEngineAction<&EventsHub::OnRefreshBallSpawner> OnRefreshBallSpawner{};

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
