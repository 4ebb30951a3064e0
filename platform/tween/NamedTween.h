#pragma once
#include <memory>
#include <string>

#include "platform/GameObject.h"
#include "platform/tween/NamedTweenArgs.h"
#include "platform/tween/Tween.h"

namespace engine {

// Tweens of an object's transform driven by named parameters (NamedTweenArgs). They rest while the
// object is inactive in the hierarchy and die with it. Defaults: a time of 1 second, the
// exponential ease-out, no loop.
//
// One object runs one tween of a kind (scale, move, position shake, rotation shake) at a time:
// a tween stops the running one of its kind on the same object when it begins (a tween without
// delay: when it is made).
// A shake that takes over from a running shake keeps that shake's rest position, so shakes in
// quick succession never leave the object displaced. Value tweens do not conflict.
//
// Shakes move the object to random offsets inside `amount` that shrink evenly to nothing over
// the time (the ease does not shape a shake), and put it back exactly at its rest at the end.
// Stop leaves every property where it is.
//
// Bad parameters (nothing to scale to, no path, no amount) log an error naming the operation
// and the object and give a tween that has already ended.
class NamedTween {
 public:
  static TweenHandle ScaleTo(GameObject& object, const NamedTweenArgs& args);
  static TweenHandle ScaleBy(GameObject& object, const NamedTweenArgs& args);
  static TweenHandle MoveTo(GameObject& object, const NamedTweenArgs& args);
  static TweenHandle ShakePosition(GameObject& object, const NamedTweenArgs& args);
  static TweenHandle ShakeRotation(GameObject& object, const NamedTweenArgs& args);
  static TweenHandle ValueTo(GameObject& object, const NamedTweenArgs& args);

  // Stops every named tween on the object, or those with the given name; no callbacks.
  static void Stop(GameObject& object);
  static void Stop(GameObject& object, const std::string& name);
  // Named tweens on the object that have not ended (all, or those with the name).
  static int Count(const GameObject& object);
  static int Count(const GameObject& object, const std::string& name);

 private:
  static TweenHandle Start(GameObject& object, const NamedTweenArgs& args, int kind,
                           std::unique_ptr<TweenTrack> track);
  static TweenHandle Refuse(GameObject& object, const char* operation, const std::string& why);
  static void SettleConflicts(Tween& tween);
};

}  // namespace engine
