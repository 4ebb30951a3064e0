#pragma once
#include "platform/Math.h"

namespace engine {
class GameObject;
}

// The finger of a program that plays the game as a person does (the bot, the level checker): a
// tap is a press through the input step, and the release before the next frame.
class BotFinger {
 public:
  // The middle of a UI object on screen, when it is shown.
  static bool CentreOf(engine::GameObject& o, engine::Vector2& out);

  // Presses at `at` (screen pixels); false where no input system runs.
  bool Press(const engine::Vector2& at);
  // Lifts the finger pressed before the last frame; false when it is not down.
  bool Lift();

 private:
  bool down_ = false;
  engine::Vector2 at_{};
};
