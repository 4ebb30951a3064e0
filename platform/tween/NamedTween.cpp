/*
 * Builds and runs the tweens of an object's scale, position and rotation, and of plain values,
 * from named parameters. Each public starter checks its parameters, then passes a track to Start,
 * which sets up the Tween and marks it with its object and kind. Those two marks are what
 * SettleConflicts, Stop and Count use to recognise tweens. A track copies its parameters when made
 * but reads the object's starting state in Begin, writes each step in Apply, and puts exact end
 * values in Finish.
 */
#include "platform/tween/NamedTween.h"

#include <utility>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/TweenPath.h"

namespace engine {

namespace {

// Starts at 1 because Stop and Count take a kind of 0 to mean a tween that is not a named one.
enum Kind { kScale = 1, kMove, kShakePosition, kShakeRotation, kValue };

// Common to every named track: the completion message.
class NamedTrack : public TweenTrack {
 public:
  NamedTrack(GameObject& object, const NamedTweenArgs& args)
      : object_(&object), transform_(&object.transform()), message_(args.oncomplete) {
    if (args.oncompletetarget) {
      messageTarget_ = *args.oncompletetarget;
      // Remembers that a target was asked for. If that target is later destroyed, the message is
      // dropped rather than sent to the tweened object.
      hasMessageTarget_ = true;
    }
  }
  void Completed() override {
    if (message_.empty()) return;
    GameObject* receiver = hasMessageTarget_ ? messageTarget_.Get() : object_.Get();
    if (!receiver) return;
    // A called method may add, remove or destroy components, so the loop runs over its own list of
    // Refs and checks each one again before use.
    std::vector<Ref<Component>> components;
    for (const auto& c : receiver->components()) components.emplace_back(c.get());
    bool handled = false;
    for (const auto& ref : components) {
      Component* c = ref.Get();
      if (!c) continue;
      if (auto fn = TypeRegistry::Global().FindMethod(*c, message_)) {
        handled = true;
        fn(*c);
      }
    }
    if (!handled) {
      Log::Error("Tween oncomplete \"" + message_ + "\": no component of '" +
                 (receiver ? receiver->transform().Path() : std::string("?")) +
                 "' declares that method");
    }
  }

 protected:
  Ref<GameObject> object_;
  Ref<Transform> transform_;

 private:
  std::string message_;
  Ref<GameObject> messageTarget_;
  bool hasMessageTarget_ = false;
};

class ScaleTrack final : public NamedTrack {
 public:
  ScaleTrack(GameObject& object, const NamedTweenArgs& args, bool by) : NamedTrack(object, args) {
    by_ = by;
    if (by) {
      // The amount wins over single axes; an axis left out gets the factor 1 and keeps its scale.
      amount_ =
          args.amount.value_or(Vector3(args.x.value_or(1), args.y.value_or(1), args.z.value_or(1)));
    } else {
      scale_ = args.scale;
      x_ = args.x;
      y_ = args.y;
      z_ = args.z;
    }
  }
  void Begin() override {
    start_ = transform_->localScale();
    if (by_) {
      // Multiplied per axis: a start of (2, 2, 2) with an amount of (1.5, 1, 1) ends at (3, 2, 2).
      end_ = start_ * amount_;
    } else if (scale_) {
      end_ = *scale_;
    } else {
      end_ = Vector3(x_.value_or(start_.x), y_.value_or(start_.y), z_.value_or(start_.z));
    }
  }
  void Apply(float, float eased) override {
    // Eased progress may leave 0..1 with Back and Elastic curves, and the scale then goes past its
    // ends.
    transform_->SetLocalScale(start_ + (end_ - start_) * eased);
  }
  void Finish(float t, float eased) override {
    // Writes the stored ends themselves, since start + (end - start) can be a rounding error away
    // from the end.
    if (t == 1.0f) {
      transform_->SetLocalScale(end_);
    } else if (t == 0.0f) {
      transform_->SetLocalScale(start_);
    } else {
      Apply(t, eased);
    }
  }

 private:
  bool by_ = false;
  Vector3 amount_{1};
  std::optional<Vector3> scale_;
  std::optional<float> x_, y_, z_;
  Vector3 start_{1};
  Vector3 end_{1};
};

// Moves the object along a TweenPath, in world or local space. A path wins over a position, and a
// position over single axes; without a path, the route is a straight line from where the object
// stands.
class MoveTrack final : public NamedTrack {
 public:
  MoveTrack(GameObject& object, const NamedTweenArgs& args)
      : NamedTrack(object, args),
        points_(args.path),
        position_(args.position),
        x_(args.x),
        y_(args.y),
        z_(args.z),
        local_(args.islocal),
        moveToPath_(args.movetopath) {}
  void Begin() override {
    const Vector3 here = Get();
    std::vector<Vector3> points;
    if (points_.empty()) {
      const Vector3 to = position_.value_or(
          Vector3(x_.value_or(here.x), y_.value_or(here.y), z_.value_or(here.z)));
      points = {here, to};
    } else if (moveToPath_) {
      // Start from here; skip a first point that is where the object already stands.
      points.push_back(here);
      for (size_t i = 0; i < points_.size(); ++i) {
        // Avoids a first leg of no length when the path already starts at the object.
        if (i == 0 && glm::distance(points_[0], here) < 1e-5f) continue;
        points.push_back(points_[i]);
      }
    } else {
      points = points_;
      // Jumps to the first point at once instead of waiting for the first Apply.
      Set(points.front());
    }
    path_ = TweenPath(std::move(points));
    // The points are used up here, so Begin must run only once per track: a second run would find
    // no path and build a straight line instead.
    points_.clear();
  }
  void Apply(float, float eased) override { Set(path_.Evaluate(eased)); }
  void Finish(float t, float eased) override {
    if (t == 1.0f) {
      Set(path_.points().back());
    } else if (t == 0.0f) {
      Set(path_.points().front());
    } else {
      Apply(t, eased);
    }
  }

 private:
  // Reading and writing have to use the same space, or the object would jump at the start.
  Vector3 Get() const { return local_ ? transform_->localPosition() : transform_->position(); }
  void Set(const Vector3& p) {
    if (local_) {
      transform_->SetLocalPosition(p);
    } else {
      transform_->SetPosition(p);
    }
  }

  std::vector<Vector3> points_;
  std::optional<Vector3> position_;
  std::optional<float> x_, y_, z_;
  bool local_;
  bool moveToPath_;
  TweenPath path_;
};

Vector3 ShakeAmount(const NamedTweenArgs& args) {
  return args.amount.value_or(Vector3(args.x.value_or(0), args.y.value_or(0), args.z.value_or(0)));
}

// Random offsets inside the amount, shrinking evenly to nothing; the rest is restored at the end.
class ShakeTrack final : public NamedTrack {
 public:
  ShakeTrack(GameObject& object, const NamedTweenArgs& args, bool rotation)
      : NamedTrack(object, args),
        amount_(ShakeAmount(args)),
        local_(args.islocal),
        rotation_(rotation) {}

  // Taking over from a running shake: its rest is the true rest.
  void InheritRest(const ShakeTrack& other) {
    restPosition_ = other.restPosition_;
    restRotation_ = other.restRotation_;
    inherited_ = true;
  }
  bool begun() const { return begun_; }

  void Begin() override {
    // Tells SettleConflicts that the rest values below are filled in and can be handed on.
    begun_ = true;
    // The object may still be displaced by the shake it takes over from. Reading a position of 0.3
    // now, where the true rest is 0, would leave it at 0.3 for good.
    if (inherited_) return;
    if (rotation_) {
      restRotation_ = local_ ? transform_->localRotation() : transform_->rotation();
    } else {
      restPosition_ = local_ ? transform_->localPosition() : transform_->position();
    }
  }
  void Apply(float t, float) override {
    // Uses the plain progress, not the eased one: at t = 0.25 an amount of 2 gives offsets within
    // 1.5 either way. Each offset is added to the rest, never to the last position, so the shake
    // does not drift.
    const float fade = 1 - t;
    Vector3 offset(0);
    for (int axis = 0; axis < 3; ++axis) {
      if (amount_[axis] != 0) offset[axis] = Random::Range(-1.0f, 1.0f) * amount_[axis] * fade;
    }
    if (rotation_) {
      // With the offset on the right, the object turns about its own axes as they stand at rest.
      SetRotation(restRotation_ * EulerToQuat(offset));
    } else {
      SetPosition(restPosition_ + offset);
    }
  }
  // Ignores the progress, as a shake ends at its rest whichever end a run stops at; Apply at t = 0
  // would give a full-size offset.
  void Finish(float, float) override {
    if (rotation_) {
      SetRotation(restRotation_);
    } else {
      SetPosition(restPosition_);
    }
  }

 private:
  void SetPosition(const Vector3& p) {
    if (local_) {
      transform_->SetLocalPosition(p);
    } else {
      transform_->SetPosition(p);
    }
  }
  void SetRotation(const Quaternion& q) {
    if (local_) {
      transform_->SetLocalRotation(q);
    } else {
      transform_->SetRotation(q);
    }
  }

  Vector3 amount_;
  bool local_;
  bool rotation_;
  bool begun_ = false;
  bool inherited_ = false;
  Vector3 restPosition_{0};
  Quaternion restRotation_{1, 0, 0, 0};
};

class ValueTrack final : public NamedTrack {
 public:
  ValueTrack(GameObject& object, const NamedTweenArgs& args)
      : NamedTrack(object, args), from_(args.from), to_(args.to), onUpdate_(args.onupdate) {
    // As with the completion target, the flag tells a receiver that was never given from one that
    // has since been destroyed.
    if (args.onupdatetarget) {
      receiver_ = *args.onupdatetarget;
      hasReceiver_ = true;
    }
  }
  void Apply(float, float eased) override { Send(from_ + (to_ - from_) * eased); }
  void Finish(float t, float eased) override {
    Send(t == 1.0f ? to_ : t == 0.0f ? from_ : from_ + (to_ - from_) * eased);
  }

 private:
  void Send(float v) {
    // The callback may use the receiver, so it is not called once that object is gone; the tween
    // itself runs on.
    if (hasReceiver_ && !receiver_) return;
    if (onUpdate_) onUpdate_(v);
  }
  float from_;
  float to_;
  std::function<void(float)> onUpdate_;
  Ref<GameObject> receiver_;
  bool hasReceiver_ = false;
};

}  // namespace

// A tween begins: the running tween of the same kind on the same object gives way.
void NamedTween::SettleConflicts(Tween& tween) {
  // Any number of value tweens may run on one object.
  if (tween.kind_ == kValue) return;
  GameObject* object = tween.object_.Get();
  if (!object) return;
  TweenEngine::Current().ForEachActive([&](Tween& other) {
    // A tween still waiting out its delay is left alone; it settles its own conflicts when it
    // begins.
    if (&other == &tween || other.kind_ != tween.kind_ || other.object_.Get() != object ||
        !other.HasBegun())
      return;
    // Kill leaves the object at its current offset, so the new shake first takes over the old
    // one's rest. Position and rotation shakes are separate kinds and can run together.
    if (tween.kind_ == kShakePosition || tween.kind_ == kShakeRotation) {
      auto* mine = dynamic_cast<ShakeTrack*>(tween.track());
      auto* theirs = dynamic_cast<ShakeTrack*>(other.track());
      if (mine && theirs && theirs->begun()) mine->InheritRest(*theirs);
    }
    other.Kill();
  });
}

TweenHandle NamedTween::Start(GameObject& object, const NamedTweenArgs& args, int kind,
                              std::unique_ptr<TweenTrack> track) {
  auto tween = Tween::Make(std::move(track), args.time);
  tween->SetTarget(object);
  tween->SetId(args.name);
  tween->SetEase(args.easetype);
  tween->SetDelay(args.delay);
  tween->SetIgnoreTimeScale(args.ignoretimescale);
  // A count of -1 repeats without end, so a looping tween has to be stopped or lose its object.
  if (args.looptype != LoopType::None) tween->SetLoops(-1, args.looptype);
  // The object and kind must be set before SettleConflicts runs, as it compares both.
  tween->object_ = &object;
  tween->kind_ = kind;
  tween->beginHook_ = &NamedTween::SettleConflicts;
  // Without a delay the tween begins in the coming step anyway: give way now, so the tween it
  // replaces does not move the object once more in that step.
  if (tween->delay() <= 0) SettleConflicts(*tween);
  return tween;
}

TweenHandle NamedTween::Refuse(GameObject& object, const char* operation, const std::string& why) {
  Log::Error(std::string(operation) + " on '" + object.transform().Path() + "': " + why);
  // Callers get a real handle that has already ended, so they need not test for null after bad
  // parameters.
  auto tween = std::make_shared<Tween>(nullptr, 0.0f);
  tween->finished_ = true;
  return tween;
}

TweenHandle NamedTween::ScaleTo(GameObject& object, const NamedTweenArgs& args) {
  if (!args.scale && !args.x && !args.y && !args.z)
    return Refuse(object, "ScaleTo", "no \"scale\" and no \"x\", \"y\" or \"z\" given");
  // ScaleTo and ScaleBy share one kind, so either replaces the other.
  return Start(object, args, kScale, std::make_unique<ScaleTrack>(object, args, false));
}

TweenHandle NamedTween::ScaleBy(GameObject& object, const NamedTweenArgs& args) {
  if (!args.amount && !args.x && !args.y && !args.z)
    return Refuse(object, "ScaleBy", "no \"amount\" and no \"x\", \"y\" or \"z\" given");
  return Start(object, args, kScale, std::make_unique<ScaleTrack>(object, args, true));
}

TweenHandle NamedTween::MoveTo(GameObject& object, const NamedTweenArgs& args) {
  if (args.path.empty() && !args.position && !args.x && !args.y && !args.z)
    return Refuse(object, "MoveTo", "no \"path\", \"position\" or \"x\", \"y\", \"z\" given");
  return Start(object, args, kMove, std::make_unique<MoveTrack>(object, args));
}

TweenHandle NamedTween::ShakePosition(GameObject& object, const NamedTweenArgs& args) {
  if (!args.amount && !args.x && !args.y && !args.z)
    return Refuse(object, "ShakePosition", "no \"amount\" and no \"x\", \"y\" or \"z\" given");
  return Start(object, args, kShakePosition, std::make_unique<ShakeTrack>(object, args, false));
}

TweenHandle NamedTween::ShakeRotation(GameObject& object, const NamedTweenArgs& args) {
  if (!args.amount && !args.x && !args.y && !args.z)
    return Refuse(object, "ShakeRotation", "no \"amount\" and no \"x\", \"y\" or \"z\" given");
  return Start(object, args, kShakeRotation, std::make_unique<ShakeTrack>(object, args, true));
}

TweenHandle NamedTween::ValueTo(GameObject& object, const NamedTweenArgs& args) {
  // The callback is the only effect of a value tween's steps, so one without it is refused.
  if (!args.onupdate) return Refuse(object, "ValueTo", "no \"onupdate\" given");
  return Start(object, args, kValue, std::make_unique<ValueTrack>(object, args));
}

void NamedTween::Stop(GameObject& object) {
  // Without a tween engine there is nothing to stop, and asking does not require one to exist.
  if (TweenEngine* e = TweenEngine::CurrentOrNull()) {
    e->ForEachActive([&](Tween& t) {
      // Takes value tweens too: they have a kind, though they never conflict.
      if (t.kind_ != 0 && t.object_.Get() == &object) t.Kill();
    });
  }
}

void NamedTween::Stop(GameObject& object, const std::string& name) {
  if (TweenEngine* e = TweenEngine::CurrentOrNull()) {
    e->ForEachActive([&](Tween& t) {
      // The name must match exactly, letter case included.
      if (t.kind_ != 0 && t.object_.Get() == &object && t.id() == name) t.Kill();
    });
  }
}

int NamedTween::Count(const GameObject& object) {
  int n = 0;
  if (TweenEngine* e = TweenEngine::CurrentOrNull()) {
    // The condition is a bool and adds 1 for each match, by the same test that Stop uses.
    e->ForEachActive([&](Tween& t) { n += t.kind_ != 0 && t.object_.Get() == &object; });
  }
  return n;
}

int NamedTween::Count(const GameObject& object, const std::string& name) {
  int n = 0;
  if (TweenEngine* e = TweenEngine::CurrentOrNull()) {
    e->ForEachActive(
        [&](Tween& t) { n += t.kind_ != 0 && t.object_.Get() == &object && t.id() == name; });
  }
  return n;
}

}  // namespace engine
