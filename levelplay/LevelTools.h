#pragma once
#include <functional>
#include <optional>
#include <utility>

#include "platform/Action.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Template.h"

class ChallengeClock;
class LevelHudLinks;

// The boom and shake tools, once their buttons have granted a use: the boom shows its hint,
// waits for a tapped ball and places the bomb there; the shake jolts the pod. The boom's two
// flags stay the controller's, where the balls and the blast set them; they are handed in here
// with the rest of what the tools work on.
class LevelTools {
 public:
  struct Boom {
    bool& isBoomMode;
    bool& isBoomWait;
    const engine::TemplateRef& boomTemplate;
    const engine::Ref<engine::GameObject>& boomInstruction;
    // Told when a boom ends without its blast; says whether a ball had been chosen.
    engine::Action<bool>& onCancelled;
  };

  // What the tools ask of the level they work in.
  struct Level {
    std::function<bool()> isChallenge;
    // Some ball that entered play is in play still.
    std::function<bool()> hasActiveBall;
    // The line check runs: the level is in play (no win check, not won).
    std::function<bool()> checkRunning;
    std::function<void()> shakePod;
  };

  LevelTools(Boom boom, LevelHudLinks& hud, ChallengeClock& clock, Level level)
      : boom_(boom), hud_(hud), clock_(clock), level_(std::move(level)) {}
  LevelTools(const LevelTools&) = delete;
  LevelTools& operator=(const LevelTools&) = delete;

  // The level is in play and free for a tool: its check runs, no challenge has timed out and no
  // boom runs.
  bool CanUse() const;
  // Enters boom mode when there is a ball to blast; false (and nothing changes) otherwise.
  bool StartBoom();
  // A ball was chosen at `position`: the hint goes and the bomb is placed there.
  void PlaceBomb(engine::Vector3 position);
  // Ends a boom that has not blasted yet: the hint and the bomb go and the ball panel comes
  // back. Nothing when no boom runs.
  void CancelBoom();
  void Shake();

 private:
  Boom boom_;
  LevelHudLinks& hud_;
  ChallengeClock& clock_;
  Level level_;
  // The bomb placed at the chosen ball, until it blasts.
  engine::Ref<engine::GameObject> bomb_;
  std::optional<engine::Vector3> hintScale_;
};
