#pragma once

#include "platform/Math.h"

namespace engine {
class Engine;
}

// A bot that plays levels through the same input path as a player: it taps the start panel,
// taps the spawner buttons (largest balls first) and presses restart when a try is stuck. Each
// level's outcome is printed as it ends (unless `printLevels` is false) and not kept, so a bot
// may play for as long as it likes.
class Autoplay {
 public:
  explicit Autoplay(int levels, bool printLevels = true);

  enum class Status { Running, Done };
  // Called before every frame.
  Status BeforeFrame(engine::Engine& engine);
  bool allWon() const { return won_ == levels_; }
  // Levels played to the end so far.
  int played() const { return played_; }

 private:
  enum class Phase { WaitForStart, Settle, Drop, WaitForWin };

  bool TapObject(engine::Engine& engine, const engine::Vector2& at);
  void StartTry(engine::Engine& engine);
  void Finish(engine::Engine& engine, bool won);
  bool NextDrop(engine::Engine& engine);

  int levels_;
  bool printLevels_;
  int played_ = 0;
  int won_ = 0;
  int attempts_ = 0;
  int levelNumber_ = 0;
  double levelStart_ = 0;
  double phaseStart_ = 0;
  double nextAction_ = 0;
  Phase phase_ = Phase::WaitForStart;
  bool releasePending_ = false;
  engine::Vector2 releaseAt_{};
};
