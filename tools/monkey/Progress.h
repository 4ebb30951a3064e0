#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/SaveFile.h"
#include "tools/monkey/ScreenMap.h"

namespace engine {
class Engine;
}

namespace monkey {

struct Screen;

// Watches whether the game moves on: a ball dropped, play started, a level restarted, won or
// built, a boom fired, a challenge timed out, or anything stored but the player's switches.
// When nothing has for a minute of game time although everything was tried on the screen and
// on every screen the tries led to from it, the game is stuck; a challenge's countdown that stands
// still with nothing over the level is frozen.
class Progress {
 public:
  // How long the game may stand still while the player tries everything on the screen.
  static constexpr double kStuckSeconds = 60;
  // Past this the player tries what it has not tried yet, before anything else.
  static constexpr double kEscapeSeconds = 30;
  // However the player tried, this long without a move is stuck.
  static constexpr double kHopelessSeconds = 180;
  // A challenge's countdown standing still this long, nothing over the level, is frozen.
  static constexpr double kFrozenSeconds = 30;

  explicit Progress(engine::Engine& engine);

  void NoteCommit(const std::vector<engine::StoreChange>& changes);
  // The player did `what` ("tap PATH", "touch-pod", ...) on the screen with this key.
  void NoteTried(const std::string& screenKey, const std::string& what);
  // The player pressed the button at `path`: one on the level's HUD must take no press while a
  // popup covers it.
  void NotePress(const Screen& screen, const std::string& path);
  // What was tried where, and where it led, since the game last moved on.
  const ScreenMap& map() const { return map_; }
  bool Escaping(double now) const { return now - lastMove_ >= kEscapeSeconds; }

  struct Verdict {
    std::string kind;
    std::string message;
    bool ends = true;  // the game cannot go on from here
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
  ScreenMap map_;
  double now_ = 0;
  // A press on the HUD under a popup, watched for a second for what it did.
  struct Press {
    std::string path;
    std::vector<std::string> popups;
    bool boomMode = false;
    double at = 0;
  };
  std::optional<Press> press_;
  std::optional<Verdict> PressedThrough(const Screen& screen, const std::string& moved);
  double countdownStill_ = 0;  // seconds stood still with nothing over the level
  double lastLook_ = -1;
};

}  // namespace monkey
