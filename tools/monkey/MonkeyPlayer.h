#pragma once
#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace monkey {

class Progress;
struct Screen;

// A player who knows nothing of the game: it presses whatever is on screen, the greyed buttons
// too, taps twice in a hurry, holds the spawners, pokes the pod and the balls, and waits for a
// frame or for half a minute; now and then it drops a ball and lets it settle, as a player who
// means to win. When the game has not moved on for a while it turns to what it has not tried
// yet on that screen, or to the way to a screen that has something left to try. Its choices come
// from its own generator, never the game's, so that a script of its actions replays the same game.
class MonkeyPlayer {
 public:
  explicit MonkeyPlayer(uint64_t seed) : rng_(seed) {}

  // The next action, as a line of the game's script language.
  std::string Next(const Screen& screen, Progress& progress, double now);

 private:
  std::string TapSomething(const Screen& screen, Progress& progress);
  // When the game stands still: something not tried yet here, or the way to a screen that has
  // some; empty when everything known was tried.
  std::string Explore(const Screen& screen, Progress& progress);
  std::string Do(const Screen& screen, Progress& progress, const std::string& what);
  std::string Touch(const Screen& screen, Progress& progress, int kind);
  std::string Wait(bool escaping);
  std::string Tap(const Screen& screen, Progress& progress, size_t target, bool hold);
  double Uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng_);
  }
  int Below(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }

  std::mt19937_64 rng_;
  // A second tap of a double tap, due on the next decision if its target is still there.
  std::optional<std::string> again_;
  bool againWaited_ = false;
  // A ball was dropped on purpose: the next action lets it settle.
  bool settle_ = false;
};

}  // namespace monkey
