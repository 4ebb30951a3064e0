/*
 * Plays groups of tweens in order. Add files a tween either in a group of the timeline, where it
 * is held, or in attached_, where it runs on its own. The first engine step that finds the
 * sequence unpaused calls Start, which releases group 0. Each tween that ends reports to
 * MemberEnded, and the last one of the current group opens the next through ReleaseFrom, until
 * FinishTimeline runs the callback. The flags releasing_, completing_ and killed_ stop those
 * reports from moving the timeline while another method is walking it.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/Log.h"
#include "platform/tween/TweenEngine.h"

namespace engine {

std::shared_ptr<Sequence> Sequence::Create() {
  auto sequence = std::make_shared<Sequence>();
  // The engine's list shares ownership until Done, so the caller may drop the handle and the
  // sequence still plays.
  TweenEngine::Current().Add(sequence);
  return sequence;
}

Sequence::Sequence() = default;
Sequence::~Sequence() = default;

Sequence& Sequence::Append(const std::shared_ptr<Tween>& tween) {
  Add(tween, false);
  return *this;
}

Sequence& Sequence::Join(const std::shared_ptr<Tween>& tween) {
  Add(tween, true);
  return *this;
}

void Sequence::Add(const std::shared_ptr<Tween>& tween, bool join) {
  if (!tween || tween->finished_) return;
  if (!tween->sequence_.expired()) {
    Log::Warning("Sequence: a tween can belong to one sequence only; it keeps its first");
    return;
  }
  if (killed_) return;  // a killed sequence controls nothing: the tween simply runs
  // The link back is weak because the sequence owns its tweens; a strong one would form a cycle.
  tween->sequence_ = weak_from_this();
  // A tween that has begun has already read its start values and cannot go back to waiting, so it
  // too runs on its own.
  if (started_ || finished_ || tween->begun_) {
    tween->attached_ = true;
    attached_.push_back(tween);
    return;
  }
  tween->held_ = true;
  // Append(a), Join(b), Append(c) gives the groups {a, b} and {c}. A Join on an empty timeline
  // opens the first group.
  if (!join || groups_.empty()) groups_.emplace_back();
  tween->group_ = groups_.size() - 1;
  groups_.back().push_back(tween);
}

Sequence& Sequence::OnComplete(std::function<void()> callback) {
  if (!finished_) onComplete_ = std::move(callback);
  return *this;
}

Sequence& Sequence::SetTarget(const Object& target) {
  hasTarget_ = true;
  target_ = target.handle();
  return *this;
}

bool Sequence::TargetDead() const {
  return hasTarget_ && !(target_ && target_->object);
}

void Sequence::Pause() {
  paused_ = true;
}
void Sequence::Play() {
  paused_ = false;
}

int Sequence::TweenCount() const {
  int n = 0;
  for (size_t g = current_; g < groups_.size(); ++g) {
    for (const auto& t : groups_[g]) n += t->IsActive() ? 1 : 0;
  }
  for (const auto& t : attached_) n += t->IsActive() ? 1 : 0;
  return n;
}

bool Sequence::IsActive() const {
  if (killed_ || TargetDead()) return false;
  return !finished_ || TweenCount() > 0;
}

void Sequence::Start() {
  started_ = true;
  ReleaseFrom(0, false);
}

// Loops because a released group may be over at once: its tweens were killed while waiting, or are
// shorter than the leftover time.
void Sequence::ReleaseFrom(double leftover, bool advanceNow) {
  TweenEngine* engine = TweenEngine::CurrentOrNull();
  // Time is handed on only inside an engine step; otherwise the released tweens wait for the
  // engine to advance them.
  advanceNow = advanceNow && !paused_ && engine && engine->stepping();
  // A tween ending in Advance below calls MemberEnded, which would clear this group and move
  // current_ under the loop without this flag.
  releasing_ = true;
  while (current_ < groups_.size() && !killed_ && !finished_) {
    // Tweens appended after the start go to attached_, so the group cannot grow while we walk.
    auto& group = groups_[current_];
    bool running = false;
    double spare = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < group.size(); ++i) {
      Tween& t = *group[i];
      if (!t.IsActive()) continue;
      t.held_ = false;
      t.elapsed_ = 0;
      if (!advanceNow || t.Frozen() || t.EffectivelyPaused()) {
        running = true;
        continue;
      }
      // Marks the tween as advanced in this step, so the engine does not advance it again when its
      // own loop reaches it.
      t.lastStep_ = engine->stepSerial();
      const double left = t.Advance(std::max(0.0, leftover));
      // The slowest tween decides when the group ended. With 0.05 s left over, tweens of 0.01 and
      // 0.03 s return 0.04 and 0.02, and the next group gets 0.02.
      if (left >= 0) spare = std::min(spare, left);
      running = running || t.IsActive();
    }
    if (running || killed_ || finished_) break;
    if (advanceNow) leftover = spare == std::numeric_limits<double>::infinity() ? 0 : spare;
    group.clear();
    ++current_;
  }
  releasing_ = false;
  if (current_ >= groups_.size() && !killed_) FinishTimeline();
}

void Sequence::MemberEnded(Tween& tween, double leftover) {
  if (tween.attached_) {
    std::erase_if(attached_, [&](const std::shared_ptr<Tween>& t) { return t.get() == &tween; });
    return;
  }
  if (releasing_ || completing_ || killed_ || !started_ || finished_) return;
  // A tween killed in a later group changes nothing yet; ReleaseFrom skips it when its group comes
  // up.
  if (tween.group_ != current_ || current_ >= groups_.size()) return;
  for (const auto& t : groups_[current_]) {
    if (t->IsActive()) return;
  }
  groups_[current_].clear();
  ++current_;
  ReleaseFrom(std::max(0.0, leftover), true);
}

void Sequence::FinishTimeline() {
  if (finished_) return;
  finished_ = true;
  started_ = true;
  if (TargetDead()) return;
  if (onComplete_) {
    // Moved out and cleared before the call, so the callback can use the sequence freely and
    // cannot run twice.
    auto callback = std::move(onComplete_);
    onComplete_ = nullptr;
    callback();
  }
}

void Sequence::Complete() {
  if (killed_) return;
  if (TargetDead()) {
    Kill();
    return;
  }
  // Keeps MemberEnded from releasing the next group while the loops below complete the tweens
  // themselves.
  completing_ = true;
  started_ = true;
  // Callbacks may append (to the timeline, while it has not started): walk by index.
  for (size_t g = current_; g < groups_.size(); ++g) {
    for (size_t i = 0; i < groups_[g].size(); ++i) {
      std::shared_ptr<Tween> t = groups_[g][i];
      t->held_ = false;
      t->Complete();
    }
  }
  // A copy, because each attached tween that ends erases itself from attached_.
  const auto own = attached_;
  for (const auto& t : own) t->Complete();
  completing_ = false;
  for (auto& group : groups_) group.clear();
  current_ = groups_.size();
  std::erase_if(attached_, [](const std::shared_ptr<Tween>& t) { return !t->IsActive(); });
  FinishTimeline();
}

void Sequence::Kill(bool complete) {
  if (complete) Complete();
  // Tested after Complete, which kills the sequence itself when the target is dead and whose
  // callbacks may do so too.
  if (killed_) return;
  killed_ = true;
  for (size_t g = current_; g < groups_.size(); ++g) {
    for (size_t i = 0; i < groups_[g].size(); ++i) {
      std::shared_ptr<Tween> t = groups_[g][i];
      t->Kill();
    }
  }
  const auto own = attached_;
  for (const auto& t : own) t->Kill();
}

bool Sequence::Done() const {
  return killed_ || TargetDead() || (started_ && finished_);
}

void Sequence::Release() {
  // A sequence that merely finished keeps attached_, so a handle can still pause, complete or kill
  // those tweens.
  if (killed_ || TargetDead()) {
    for (auto& group : groups_) group.clear();
    attached_.clear();
  }
  onComplete_ = nullptr;
}

}  // namespace engine
