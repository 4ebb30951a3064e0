#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Fields.h"
#include "platform/Math.h"

namespace engine {

enum class WrapMode { Once, Loop, PingPong, ClampForever };
enum class AnimatedProperty { Position, Rotation, Scale };

template <>
struct EnumNames<WrapMode> {
  static constexpr std::array names{"Once", "Loop", "PingPong", "ClampForever"};
};
template <>
struct EnumNames<AnimatedProperty> {
  static constexpr std::array names{"position", "rotation", "scale"};
};

struct AnimationKey {
  float time = 0;
  Vector3 value{0, 0, 0};  // rotations in Euler degrees, so a key of 360 spins a full turn
  template <class F>
  static void Fields(F& f) {
    f.Field("time", &AnimationKey::time);
    f.Field("value", &AnimationKey::value);
  }
};

// Key frames of one local property of the animated object or of a child ("Lid/Hinge").
struct AnimationCurve {
  std::string path;
  AnimatedProperty property = AnimatedProperty::Position;
  std::vector<AnimationKey> keys;
  // Linear between keys, held before the first and after the last.
  Vector3 Evaluate(float time) const;
  template <class F>
  static void Fields(F& f) {
    f.Field("path", &AnimationCurve::path);
    f.Field("property", &AnimationCurve::property);
    f.Field("keys", &AnimationCurve::keys);
  }
};

// A named clip: curves of local position, rotation and scale. Read inline from a component's
// data or from data/animations/NAME.json.
struct AnimationClip {
  std::string name;
  WrapMode wrapMode = WrapMode::Once;
  std::vector<AnimationCurve> curves;
  // The time of the last key of any curve.
  float length() const;
  template <class F>
  static void Fields(F& f) {
    f.Field("name", &AnimationClip::name);
    f.Field("wrapMode", &AnimationClip::wrapMode);
    f.Field("curves", &AnimationClip::curves);
  }
  // Empty when sound, else "field: reason".
  std::string Problem() const;
};

// A clip in data: an object of clip fields, or "animations/NAME" for a clip file (whose name
// defaults to the file's).
template <>
struct Codec<std::shared_ptr<const AnimationClip>> {
  static void Read(const Json& j, std::shared_ptr<const AnimationClip>& v, ReadContext& ctx);
};

}  // namespace engine
