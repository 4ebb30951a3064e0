/*
 * Plays one clip at a time by writing its curves to local transforms. Play chooses the clip, finds
 * a target for each curve and shows the first pose; Update then advances the time, Sample maps it
 * into the clip by wrap mode, and Apply writes the values. The playing clip, its targets and the
 * time belong together, and Stop clears all three.
 */
#include "platform/render/Animation.h"

#include <cmath>
#include <set>

#include "platform/FieldReader.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace engine {

// Clips are looked up by name, so names must be unique and the default must exist. Empty slots are
// skipped.
void Animation::CheckData(ReadContext& ctx) const {
  std::set<std::string> names;
  for (size_t i = 0; i < clips_.size(); ++i) {
    if (!clips_[i]) continue;
    if (!names.insert(clips_[i]->name).second) {
      FieldScope scope(ctx, "clips");
      FieldScope item(ctx, "[" + std::to_string(i) + "]");
      ctx.Fail("a second clip named '" + clips_[i]->name + "'");
    }
  }
  if (!defaultClip_.empty() && !names.count(defaultClip_)) {
    FieldScope scope(ctx, "clip");
    ctx.Fail("no clip named '" + defaultClip_ + "' in \"clips\"");
  }
}

void Animation::OnEnable() {
  if (playAutomatically_ && !defaultClip_.empty()) Play();
}

void Animation::OnDisable() {
  Stop();
}

void Animation::Update() {
  if (!playing_) return;
  // The time grows without wrapping; Sample folds it into the clip's length on each call.
  time_ += (useUnscaledTime_ ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed_;
  Sample();
}

const AnimationClip* Animation::GetClip(const std::string& name) const {
  for (const auto& c : clips_) {
    if (c && c->name == name) return c.get();
  }
  return nullptr;
}

void Animation::AddClip(std::shared_ptr<const AnimationClip> clip) {
  if (!clip) return;
  for (auto& c : clips_) {
    if (c && c->name == clip->name) {
      // If the replaced clip is playing, it goes on to its end, because playing_ holds its own
      // reference.
      c = std::move(clip);
      return;
    }
  }
  clips_.push_back(std::move(clip));
}

bool Animation::Play() {
  if (defaultClip_.empty()) return false;
  return Play(defaultClip_);
}

bool Animation::Play(const std::string& name) {
  // A clip that is already playing is not restarted; call Stop first to begin again.
  if (playing_ && playing_->name == name) return true;
  std::shared_ptr<const AnimationClip> found;
  for (const auto& c : clips_) {
    if (c && c->name == name) found = c;
  }
  if (!found) {
    Log::Warning("The animation state " + name +
                 " could not be played because it couldn't be found!");
    return false;
  }
  playing_ = std::move(found);
  time_ = 0;
  targets_.clear();
  for (const AnimationCurve& curve : playing_->curves) {
    Transform* t = curve.path.empty() ? &transform() : transform().Find(curve.path);
    // A slot is added even when nothing was found, so that index i in targets_ keeps matching
    // curve i.
    targets_.emplace_back(t);
  }
  // Shows the first pose without waiting for Update. A Once clip of no length finishes right here,
  // and Play still returns true.
  Sample();
  return true;
}

void Animation::Stop() {
  playing_.reset();
  targets_.clear();
  time_ = 0;
}

void Animation::Stop(const std::string& name) {
  if (IsPlaying(name)) Stop();
}

bool Animation::IsPlaying(const std::string& name) const {
  return playing_ && playing_->name == name;
}

void Animation::Apply(float t) {
  for (size_t i = 0; i < playing_->curves.size() && i < targets_.size(); ++i) {
    Transform* target = targets_[i].Get();
    if (!target) continue;
    const AnimationCurve& curve = playing_->curves[i];
    const Vector3 v = curve.Evaluate(t);
    switch (curve.property) {
      case AnimatedProperty::Position:
        target->SetLocalPosition(v);
        break;
      case AnimatedProperty::Rotation:
        target->SetLocalRotation(EulerToQuat(v));
        break;
      case AnimatedProperty::Scale:
        target->SetLocalScale(v);
        break;
    }
  }
}

void Animation::Sample() {
  if (!playing_) return;
  // The copy keeps the clip alive and lets the final check tell whether it is still the one
  // playing.
  const std::shared_ptr<const AnimationClip> clip = playing_;
  const float length = clip->length();
  float t = time_;
  bool finished = false;
  if (length <= 0) {
    t = 0;
    finished = clip->wrapMode == WrapMode::Once;
  } else {
    switch (clip->wrapMode) {
      case WrapMode::Once:
        if (t >= length) {
          t = length;
          finished = true;
        }
        break;
      case WrapMode::Loop:
        // With length 1, time 2.5 gives 0.5. Negative time, from a negative speed, holds at the
        // start.
        t = std::fmod(std::max(t, 0.0f), length);
        break;
      case WrapMode::PingPong: {
        const float m = std::fmod(std::max(t, 0.0f), 2 * length);
        // With length 2 a full cycle takes 4, so time 3 is on the way back and gives 1.
        t = m <= length ? m : 2 * length - m;
        break;
      }
      case WrapMode::ClampForever:
        // Never finishes, so the last pose is written again on each update until Stop.
        t = std::min(t, length);
        break;
    }
  }
  Apply(t);
  // Stopping comes after Apply, because Stop clears the targets and the end pose would not be
  // written.
  if (finished && playing_ == clip) Stop();
}

}  // namespace engine
