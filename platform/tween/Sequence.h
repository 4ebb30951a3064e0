#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/Object.h"
#include "platform/tween/Tween.h"

namespace engine {

// Tweens played one after the other.
//
// A sequence starts playing in the first tween step after it was made (or in the first one
// after Play, when it was paused from the start). Until then Append adds a tween at the end of
// its timeline (it starts when everything before it has ended) and Join adds one alongside the
// last appended tween. From the moment it starts its timeline is fixed: a tween appended or
// joined to a sequence that has started or finished starts at once and runs on its own,
// reporting its own completion; it still answers to the sequence's Pause, Play, Kill and
// Complete. A tween belongs to at most one sequence.
//
// A tween of the timeline that is killed counts as ended. The sequence's completion callback
// runs once, when the last tween of its timeline has ended (an empty sequence completes when it
// starts). Handles stay safe after the end.
class Sequence : public std::enable_shared_from_this<Sequence> {
 public:
  static std::shared_ptr<Sequence> Create();

  Sequence();
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();

  Sequence& Append(const std::shared_ptr<Tween>& tween);
  Sequence& Join(const std::shared_ptr<Tween>& tween);
  Sequence& OnComplete(std::function<void()> callback);
  // Once the target is destroyed the sequence and its tweens die silently.
  Sequence& SetTarget(const Object& target);

  void Pause();
  void Play();
  // Kills every tween of the sequence without callbacks; with `complete`, completes first.
  void Kill(bool complete = false);
  // Completes every tween not yet ended, in timeline order, then the tweens running on their
  // own, then runs the sequence's completion callback.
  void Complete();

  // Not killed, target alive, and either its timeline or one of its own-running tweens is
  // still going.
  bool IsActive() const;
  bool IsPlaying() const { return IsActive() && !paused_; }
  bool IsPaused() const { return paused_; }
  bool HasStarted() const { return started_; }
  // The timeline has played through (naturally or through Complete).
  bool IsComplete() const { return finished_ && !killed_; }
  // Tweens of the sequence that have not ended yet.
  int TweenCount() const;

 private:
  friend class Tween;
  friend class TweenEngine;

  void Add(const std::shared_ptr<Tween>& tween, bool join);
  void Start();
  // Releases the timeline from the current group on; `advanceNow` runs the released tweens by
  // `leftover` at once (a group that ended inside the tween step hands its spare time on).
  void ReleaseFrom(double leftover, bool advanceNow);
  void MemberEnded(Tween& tween, double leftover);
  void FinishTimeline();
  bool TargetDead() const;
  bool Done() const;  // nothing left for the engine to drive
  void Release();

  std::vector<std::vector<std::shared_ptr<Tween>>> groups_;
  size_t current_ = 0;
  std::vector<std::shared_ptr<Tween>> attached_;
  std::function<void()> onComplete_;
  bool started_ = false;
  bool finished_ = false;
  bool killed_ = false;
  bool paused_ = false;
  bool releasing_ = false;
  bool completing_ = false;
  bool hasTarget_ = false;
  std::shared_ptr<Handle> target_;
};

using SequenceHandle = std::shared_ptr<Sequence>;

}  // namespace engine
