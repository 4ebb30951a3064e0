#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/tween/EaseType.h"
#include "platform/tween/LoopType.h"
#include "platform/tween/TweenTrack.h"

namespace engine {

class Sequence;
class TweenEngine;

// One running animation of a value over time. Tweens advance in the engine's tween step with
// game time (or real time, see SetIgnoreTimeScale). A handle stays safe to use after the tween
// ended: every operation on a finished tween does nothing.
//
// Timing: a tween made before or during a frame's tween step first advances in the tween step
// of that frame (when made inside the step, in the next one). Its delay runs first; start values
// that the tween reads (To, the named tweens) are read when the delay is over.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  using Callback = std::function<void()>;

  // A float from `start` to `finish`, handed to `onUpdate` on every step; linear by default.
  static std::shared_ptr<Tween> Value(float start, float finish, float duration,
                                      std::function<void(float)> onUpdate);
  // A float property from its value when the tween begins to `endValue` (a fill amount, an
  // alpha): `getter` is read once, `setter` is written on every step; linear by default.
  static std::shared_ptr<Tween> To(std::function<float()> getter, std::function<void(float)> setter,
                                   float endValue, float duration);
  // Any other track.
  static std::shared_ptr<Tween> Make(std::unique_ptr<TweenTrack> track, float duration);

  Tween(std::unique_ptr<TweenTrack> track, float duration);
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;
  ~Tween();

  Tween& SetEase(EaseType ease);
  Tween& SetDelay(float seconds);
  // `loops` legs of the duration each; -1 repeats for ever. PingPong runs every second leg
  // backwards (mirrored in time, so the curve plays in reverse).
  Tween& SetLoops(int loops, LoopType type = LoopType::Loop);
  // Advance with real time, untouched by the time scale.
  Tween& SetIgnoreTimeScale(bool ignore = true);
  // Bind to an object: once it is destroyed the tween dies silently, without callbacks.
  Tween& SetTarget(const Object& target);
  // Runs once, when the tween reaches its end (also through Complete); never after Kill.
  Tween& OnComplete(Callback callback);
  Tween& SetId(std::string id);

  // Stops for good without callbacks; with `complete`, jumps to the end first (see Complete).
  void Kill(bool complete = false);
  // Jumps to the end: the track gets its end value (the update callback runs with the finish
  // value), then the completion callback runs. An endless loop ends at the end of a forward leg.
  void Complete();
  void Pause();
  void Play();

  // Not yet finished, not killed and its target (if any) alive.
  bool IsActive() const;
  // Active and neither paused itself nor in a paused sequence.
  bool IsPlaying() const;
  // Reached its end (naturally or through Complete).
  bool IsComplete() const { return completed_; }
  // The delay is over and the track has read its start values.
  bool HasBegun() const { return begun_; }

  EaseType ease() const { return ease_; }
  float duration() const { return duration_; }
  float delay() const { return delay_; }
  int loops() const { return loops_; }
  LoopType loopType() const { return loopType_; }
  const std::string& id() const { return id_; }
  // Seconds advanced so far, delay included.
  double elapsed() const { return elapsed_; }
  // The target's object while it is alive (null when unbound or destroyed).
  const Object* target() const;
  TweenTrack* track() const { return track_.get(); }

 private:
  friend class Sequence;
  friend class TweenEngine;
  friend class NamedTween;

  // Advances by `dt`; returns the time left over when the tween ends in this call, else -1.
  double Advance(double dt);
  void Begin();
  void ApplyAt(double active);
  void Finish();
  void Ended(double leftover);
  bool TargetDead() const;
  bool EffectivelyPaused() const;
  bool Frozen() const;  // held by its sequence, or its named object is inactive
  void Release();       // drops the track and callbacks once the engine has let go

  std::unique_ptr<TweenTrack> track_;
  float duration_;
  float delay_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::None;
  EaseType ease_ = EaseType::Linear;
  bool ignoreTimeScale_ = false;
  bool paused_ = false;
  bool begun_ = false;
  bool finished_ = false;  // completed or killed
  bool completed_ = false;
  double elapsed_ = 0;
  uint64_t lastStep_ = 0;
  Callback onComplete_;
  std::string id_;

  bool hasTarget_ = false;
  std::shared_ptr<Handle> target_;

  // Sequence membership.
  std::weak_ptr<Sequence> sequence_;
  bool held_ = false;      // waiting for its place in the sequence's timeline
  bool attached_ = false;  // joined after the sequence started: runs on its own
  size_t group_ = 0;

  // Named tweens: their object (they rest while it is inactive), their kind and a hook run at
  // the start, which settles conflicts with other tweens on the same object.
  Ref<GameObject> object_;
  int kind_ = 0;
  std::function<void(Tween&)> beginHook_;
};

using TweenHandle = std::shared_ptr<Tween>;

}  // namespace engine
