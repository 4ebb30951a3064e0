#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Tween;
class Sequence;

// Drives every tween and sequence of the running engine in its tween step. Made on first use
// for Engine::Current(); it goes away with the engine, killing what is left without callbacks.
class TweenEngine {
 public:
  static TweenEngine& Current();
  // Null when no tween was made in the running engine yet.
  static TweenEngine* CurrentOrNull();

  TweenEngine() = default;
  TweenEngine(const TweenEngine&) = delete;
  TweenEngine& operator=(const TweenEngine&) = delete;
  ~TweenEngine();

  void Add(std::shared_ptr<Tween> tween);
  void Add(std::shared_ptr<Sequence> sequence);

  // One tween step: `dt` of game time, `unscaledDt` of real time.
  void Step(float dt, float unscaledDt);

  // Kills every tween and sequence, without callbacks.
  void KillAll();
  // Tweens that have not ended.
  int ActiveCount() const;
  void ForEachActive(const std::function<void(Tween&)>& fn) const;

  bool stepping() const { return stepping_; }
  uint64_t stepSerial() const { return serial_; }

 private:
  void Compact();

  std::vector<std::shared_ptr<Tween>> tweens_;
  std::vector<std::shared_ptr<Sequence>> sequences_;
  uint64_t serial_ = 0;
  bool stepping_ = false;
};

}  // namespace engine
