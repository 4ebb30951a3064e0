/*
 * Runs one value change from delay to end. Make registers the tween with the engine, whose step
 * calls Advance; that waits out the delay, calls Begin once, then ApplyAt on each step until
 * Finish writes the final state. Ended then tells the sequence, if there is one. Kill and Complete
 * end the tween outside that path, and finished_ keeps it from ending twice. Hooks, setters and
 * callbacks may kill the tween or destroy its target, so the state is tested again after they run.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/tween/Sequence.h"
#include "platform/tween/TweenEngine.h"

namespace engine {

namespace {

// Frame times are floats: a sum of them may fall a hair short of a delay or a duration. Within
// this much the time counts as reached, so the tween does not end a whole frame late.
constexpr double kTimeSlack = 1e-6;

// Blends two floats. With a getter, start_ is only a placeholder until Begin reads the real value.
// From 2 to 10, an eased progress of 0.25 writes 4.
class FloatTrack final : public TweenTrack {
 public:
  FloatTrack(std::function<float()> getter, std::function<void(float)> setter, float start,
             float finish)
      : getter_(std::move(getter)), setter_(std::move(setter)), start_(start), finish_(finish) {}
  void Begin() override {
    if (getter_) start_ = getter_();
  }
  void Apply(float, float eased) override {
    if (setter_) setter_(start_ + (finish_ - start_) * eased);
  }
  void Finish(float t, float eased) override {
    // Land exactly on the finish (or start) value, whatever rounding the blend would give.
    if (!setter_) return;
    if (eased == 1.0f) {
      setter_(finish_);
    } else if (eased == 0.0f) {
      setter_(start_);
    } else {
      Apply(t, eased);
    }
  }

 private:
  std::function<float()> getter_;
  std::function<void(float)> setter_;
  float start_;
  float finish_;
};

}  // namespace

std::shared_ptr<Tween> Tween::Value(float start, float finish, float duration,
                                    std::function<void(float)> onUpdate) {
  return Make(std::make_unique<FloatTrack>(nullptr, std::move(onUpdate), start, finish), duration);
}

std::shared_ptr<Tween> Tween::To(std::function<float()> getter, std::function<void(float)> setter,
                                 float endValue, float duration) {
  return Make(std::make_unique<FloatTrack>(std::move(getter), std::move(setter), 0.0f, endValue),
              duration);
}

std::shared_ptr<Tween> Tween::Make(std::unique_ptr<TweenTrack> track, float duration) {
  auto tween = std::make_shared<Tween>(std::move(track), duration);
  // The engine now shares ownership, so the tween runs on even if the caller drops the handle.
  TweenEngine::Current().Add(tween);
  return tween;
}

// A negative, infinite or NaN duration becomes 0, and such a tween ends in the first advance that
// passes its delay.
Tween::Tween(std::unique_ptr<TweenTrack> track, float duration)
    : track_(std::move(track)), duration_(std::isfinite(duration) ? std::max(0.0f, duration) : 0) {}

Tween::~Tween() = default;

Tween& Tween::SetEase(EaseType ease) {
  ease_ = ease;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  delay_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0;
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  // Any negative count means endless and is stored as -1; 0 becomes 1.
  loops_ = loops < 0 ? -1 : std::max(1, loops);
  loopType_ = type;
  return *this;
}
Tween& Tween::SetIgnoreTimeScale(bool ignore) {
  ignoreTimeScale_ = ignore;
  return *this;
}
Tween& Tween::SetTarget(const Object& target) {
  hasTarget_ = true;
  target_ = target.handle();
  return *this;
}
Tween& Tween::OnComplete(Callback callback) {
  if (!finished_) onComplete_ = std::move(callback);
  return *this;
}
Tween& Tween::SetId(std::string id) {
  id_ = std::move(id);
  return *this;
}

const Object* Tween::target() const {
  return target_ ? target_->object : nullptr;
}

bool Tween::TargetDead() const {
  if (hasTarget_ && !(target_ && target_->object)) return true;
  // A tween also dies with the target of its sequence, even if it has none of its own.
  if (auto seq = sequence_.lock()) return seq->TargetDead();
  return false;
}

bool Tween::IsActive() const {
  return !finished_ && !TargetDead();
}

bool Tween::EffectivelyPaused() const {
  if (paused_) return true;
  if (auto seq = sequence_.lock()) return seq->paused_;
  return false;
}

bool Tween::IsPlaying() const {
  return IsActive() && !EffectivelyPaused();
}

bool Tween::Frozen() const {
  if (held_) return true;
  GameObject* o = object_.Get();
  return o && !o->activeInHierarchy();
}

void Tween::Pause() {
  paused_ = true;
}
void Tween::Play() {
  paused_ = false;
}

void Tween::Kill(bool complete) {
  if (complete) Complete();
  if (finished_) return;
  // Set before Ended, because MemberEnded asks IsActive of every tween in the group, this one
  // included. completed_ stays false, which tells a kill from a completion.
  finished_ = true;
  Ended(-1);
}

void Tween::Complete() {
  if (finished_) return;
  if (TargetDead()) {
    Kill();
    return;
  }
  if (!begun_) {
    elapsed_ = std::max(elapsed_, static_cast<double>(delay_));
    // Begin must run even when jumping to the end: a ping-pong with an even number of legs lands
    // on the start value, which the track may read only there.
    Begin();
    if (finished_) return;
  }
  Finish();
  Ended(-1);
}

void Tween::Begin() {
  // Set before the hook runs, so that a Complete called from inside it does not begin the tween a
  // second time.
  begun_ = true;
  if (beginHook_) beginHook_(*this);
  // Giving way to other tweens runs their sequences on, whose callbacks may end this one.
  if (!finished_ && TargetDead()) Kill();
  if (finished_) return;
  if (track_) track_->Begin();
}

// The result matters to ReleaseFrom, which passes it to the next group; -1 means that no time is
// handed on.
double Tween::Advance(double dt) {
  if (finished_) return -1;
  if (TargetDead()) {
    Kill();
    return -1;
  }
  elapsed_ += dt;
  if (elapsed_ + kTimeSlack < delay_) return -1;
  if (!begun_) {
    Begin();
    if (finished_) return -1;
  }
  // Clamped because the slack lets the tween begin slightly before its delay is over.
  const double active = std::max(0.0, elapsed_ - delay_);
  if (loops_ > 0) {
    // With a delay of 0.2, a duration of 0.5 and 3 loops, an elapsed time of 1.75 gives 1.55
    // active against a total of 1.5, so about 0.05 is left over.
    const double total = static_cast<double>(duration_) * loops_;
    if (active + kTimeSlack >= total) {
      Finish();
      const double leftover = std::max(0.0, active - total);
      // Comes after Finish, so this tween's completion callback runs before the sequence releases
      // the next group.
      Ended(leftover);
      return leftover;
    }
  } else if (duration_ <= 0) {
    // An endless loop of no length has nothing to show but its end.
    Finish();
    Ended(0);
    return 0;
  }
  ApplyAt(active);
  return -1;
}

// Needs a duration above 0, which Advance ensures by finishing shorter tweens first. With a
// duration of 0.5, 0.8 active seconds are 1.6 legs: leg 1, t 0.6. Leg 1 is odd, so a ping-pong
// turns t into 0.4.
void Tween::ApplyAt(double active) {
  const double legs = active / duration_;
  const double leg = std::floor(legs);
  auto t = static_cast<float>(legs - leg);
  const bool backwards = loopType_ == LoopType::PingPong && static_cast<int64_t>(leg) % 2 == 1;
  if (backwards) t = 1 - t;
  if (track_) track_->Apply(t, Evaluate(ease_, t));
}

void Tween::Finish() {
  finished_ = true;
  completed_ = true;
  // A finite ping-pong of an even number of legs ends where it began.
  const bool backAtStart = loopType_ == LoopType::PingPong && loops_ > 0 && loops_ % 2 == 0;
  // Two ping-pong legs end at 0, three at 1. An endless loop, with loops_ at -1, ends at 1.
  const float t = backAtStart ? 0.0f : 1.0f;
  if (track_) track_->Finish(t, Evaluate(ease_, t));
  // The track's last write may have destroyed the target; the completion steps are then skipped.
  if (TargetDead()) return;
  if (track_) track_->Completed();
  if (onComplete_ && !TargetDead()) {
    // The local copy keeps the callable alive while it runs, even if onComplete_ is cleared
    // meanwhile.
    Callback callback = std::move(onComplete_);
    onComplete_ = nullptr;
    callback();
  }
}

void Tween::Ended(double leftover) {
  if (auto seq = sequence_.lock()) seq->MemberEnded(*this, leftover);
}

// Callbacks may capture the tween's own handle, and dropping them breaks that cycle. Afterwards
// track() returns null.
void Tween::Release() {
  track_.reset();
  onComplete_ = nullptr;
  beginHook_ = nullptr;
}

}  // namespace engine
