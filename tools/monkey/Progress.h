#pragma once
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/SaveFile.h"

namespace engine {
class Engine;
}

namespace monkey {

struct Screen;

// Watches whether the game moves on: a ball dropped, play started, a level restarted, won or
// built, a boom fired, a challenge timed out, or anything stored but the player's switches.
// When nothing has for a minute of game time although every way out of the screen was tried,
// the game is stuck; a challenge's countdown that stands still with nothing over the level is
// frozen.
class Progress {
 public:
  // How long the game may stand still while the player tries everything on the screen.
  static constexpr double kStuckSeconds = 60;
  // Past this the player tries what it has not tried yet, before anything else.
  static constexpr double kEscapeSeconds = 30;
  // However the player tried, this long without a move is stuck.
  static constexpr double kHopelessSeconds = 180;

  explicit Progress(engine::Engine& engine);

  void NoteCommit(const std::vector<engine::StoreChange>& changes);
  // The player did `what` ("tap PATH", "touch-pod", ...) on the screen with this key.
  void NoteTried(const std::string& screenKey, const std::string& what);
  bool Tried(const std::string& screenKey, const std::string& what) const;
  bool Escaping(double now) const { return now - lastMove_ >= kEscapeSeconds; }

  struct Verdict {
    std::string kind;
    std::string message;
  };
  // Takes in what moved since the last look; a verdict when the game is stuck or frozen.
  std::optional<Verdict> Look(engine::Engine& engine, const Screen& screen, double now);

 private:
  // The hub's listeners set it; shared so that it outlives neither side.
  std::shared_ptr<std::string> moved_;
  double lastMove_ = 0;
  std::string lastMoveWhat_ = "the start";
  bool wasTimeout_ = false;
  bool wasChallenge_ = false;
  std::map<std::string, std::set<std::string>> tried_;
  double countdownStill_ = -1;
};

}  // namespace monkey
