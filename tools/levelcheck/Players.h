#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/BotFinger.h"
#include "platform/Math.h"

namespace engine {
class Engine;
}
class BallSpawner;

// How one checked game ended.
struct PlayResult {
  bool won = false;
  int attempts = 0;
  // Line height minus the top of the pile when the level was won, in diameters of the level's
  // largest ball kind; meaningful only when won.
  float slack = 0;
  double seconds = 0;  // game time from the tap on the start panel (a challenge: the start of
                       // its countdown) to the end
  // A challenge's countdown when it ended, in the whole seconds its HUD showed.
  int secondsLeft = 0;
  // The top of the pile (highest ball top, world y) when the game ended, and the line's height.
  float top = 0;
  float line = 0;
};

// A player of the checker, driven once before every frame. It acts only through the input a
// person has (taps on the start panel, the spawner buttons and the restart button) and watches
// the pod as a person would (where the balls are, whether they still move).
class CheckPlayer {
 public:
  virtual ~CheckPlayer() = default;
  // A survey game takes the line away (no pile ever wins) and ends once its pile rests: it
  // measures where a way of playing leaves the pile, which is what the line is set from.
  void SetSurvey(bool survey) { survey_ = survey; }
  // Plays this challenge (its index in the catalogue) instead of the level the save picks: it
  // starts it once the level is built, waits out the lead-in and wins when the challenge won
  // popup opens, or loses when the time runs out.
  void SetChallenge(int index) { challenge_ = index; }
  // False once the game is over; the result is then final.
  bool BeforeFrame(engine::Engine& engine);
  const PlayResult& result() const { return result_; }

 protected:
  // One step of play while the level runs; returns false when the player gives up.
  virtual bool Play(engine::Engine& engine, double now) = 0;
  // Taps the button of a kind (spawner index); false when it is not on screen.
  bool TapSpawner(int index);
  bool TapRestart();
  // Remaining count of every spawner, by spawner index.
  std::vector<int> Remaining() const;
  int RemainingTotal() const;
  // The fastest any active ball moves, and whether a ball is still near the spawn point.
  float FastestBall() const;
  void StartAttempt(double now);

  PlayResult result_;
  double attemptStart_ = 0;
  bool survey_ = false;
  int challenge_ = -1;

 private:
  bool Tap(const engine::Vector2& at);
  void MeasurePile();
  bool Won() const;

  // Starts the challenge, then waits for its countdown; true while the game goes on.
  bool StartChallenge(engine::Engine& engine, double now);
  bool TimedOut() const;

  enum class Stage { WaitForStart, LeadIn, Playing, Over } stage_ = Stage::WaitForStart;
  int startLevel_ = -1;
  double startTime_ = 0;
  BotFinger finger_;
  std::vector<BallSpawner*> spawners_;
};

// Drops one ball at a time, waits for the pile to come to rest, and picks the kind by a
// strategy that changes with each attempt: largest first, then large and small in turn, then
// smallest first. It restarts a try that does not win and gives up after three.
class PatientPlayer : public CheckPlayer {
 public:
  // Plays only this strategy (0 to 2), in every attempt.
  void SetStrategy(int strategy) { strategy_ = strategy; }

 protected:
  bool Play(engine::Engine& engine, double now) override;

 private:
  int PickKind(const std::vector<int>& remaining);

  double settledSince_ = -1;
  double lastDrop_ = -1e9;
  double allDroppedAt_ = -1;
  int dropsThisAttempt_ = 0;
  int strategy_ = -1;
};

// Drops every ball in a random order as fast as the spawners take taps, and drops again what
// comes back from the floor; it never restarts.
class CarelessPlayer : public CheckPlayer {
 public:
  explicit CarelessPlayer(uint64_t seed) : rng_(seed) {}

 protected:
  bool Play(engine::Engine& engine, double now) override;

 private:
  std::mt19937_64 rng_;
  double allDroppedAt_ = -1;
};
