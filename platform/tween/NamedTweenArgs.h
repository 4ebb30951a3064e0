#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/tween/EaseType.h"
#include "platform/tween/LoopType.h"

namespace engine {

// The named parameters of the object tweens (NamedTween). Fields keep the parameters' names;
// what is left unset takes the library's default.
struct NamedTweenArgs {
  // Lets Stop(object, name) find the tween.
  std::string name;
  // ScaleTo: the local scale to reach.
  std::optional<Vector3> scale;
  // MoveTo: the position to reach (world, or local with `islocal`).
  std::optional<Vector3> position;
  // ScaleBy: the factor per axis. ShakePosition / ShakeRotation: the largest offset per axis
  // (degrees for rotations).
  std::optional<Vector3> amount;
  // Single axes, in place of `scale`, `position` or `amount`; the other axes stay as they are
  // (ScaleTo, MoveTo), keep a factor of 1 (ScaleBy) or do not shake.
  std::optional<float> x;
  std::optional<float> y;
  std::optional<float> z;
  // Seconds per run (per leg of a loop).
  float time = 1.0f;
  // Seconds before the tween begins; start values are read when it is over.
  float delay = 0.0f;
  EaseType easetype = EaseType::OutExpo;
  // Loop and pingPong repeat until the tween is stopped or its object destroyed.
  LoopType looptype = LoopType::None;
  // MoveTo: the points to move through.
  std::vector<Vector3> path;
  // MoveTo along a path: start from where the object is (true) or jump to the first point.
  bool movetopath = true;
  // Positions and rotations in the parent's space instead of the world's.
  bool islocal = false;
  // Advance with real time, untouched by the time scale.
  bool ignoretimescale = false;
  // ValueTo: the value to run from and to, and who receives each new value. With
  // `onupdatetarget` set, the updates stop once that object is destroyed.
  float from = 0.0f;
  float to = 0.0f;
  std::function<void(float)> onupdate;
  std::optional<Ref<GameObject>> onupdatetarget;
  // A method (declared in its component's field list) run by name on every component of
  // `oncompletetarget` (default: the tweened object) that has it, when the tween ends.
  std::string oncomplete;
  std::optional<Ref<GameObject>> oncompletetarget;
};

}  // namespace engine
