#pragma once

#include <memory>

#include "platform/Math.h"

namespace engine {
class Engine;
}

// A bot that plays levels through the same input path as a player: it taps the start panel,
// taps the spawner buttons (largest balls first), presses restart when a try is stuck, and goes
// through the popups after a win. Each level's outcome is printed as it ends (unless
// `printLevels` is false) and not kept, so a bot may play for as long as it likes.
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
  // Leads through the popups after a win as a player would: the chests with their keys, then
  // the way out, the next button, and a decline of a skin offer. True while a popup is open.
  bool PassPopups(engine::Engine& engine);

  int levels_;
  bool printLevels_;
  // Set by the win check through the events hub.
  std::shared_ptr<bool> finished_;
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
