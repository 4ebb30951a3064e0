#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace engine {
class Engine;
}

namespace monkey {

// Something a finger can press: a UI button, or a panel that takes the press itself (the
// tap-to-start panel).
struct Target {
  std::string path;  // as a script names it, "PATH#N" where several share a path
  bool interactable = true;
  bool spawner = false;  // a ball spawner: holding it drops ball after ball
  bool onVideo = false;  // part of the ad network's video screen, which covers the game
};

// A rectangle in canvas coordinates (1080 x 1920, origin bottom left), as `touch` takes them.
struct Area {
  engine::Vector2 min{0, 0};
  engine::Vector2 max{0, 0};
};

// What a player sees at one moment: what can be pressed, what covers the game, where the pod
// and the balls are.
struct Screen {
  std::vector<Target> targets;
  std::vector<std::string> popups;
  bool videoShowing = false;
  bool boomMode = false;
  bool challenge = false;
  std::optional<Area> pod;
  std::vector<engine::Vector2> balls;  // canvas coordinates of the balls in play
  engine::Vector2 canvasSize{1080, 1920};

  // Tells one screen from another by what covers it and what can be pressed on it.
  std::string Key() const;
  // The level state and the popups, in a few words for a report.
  std::string Describe() const;
};

Screen LookAt(engine::Engine& engine);

}  // namespace monkey
