/*
 * Computes easing curves and translates between eases and their names. Evaluate clamps the
 * progress, returns the two ends untouched and picks a formula for the rest; most in-out curves
 * are built by InOut from the matching in-curve. Name lookup goes through FindEase, which both
 * EaseFromName and the data codec use, so code and data files accept the same spellings and differ
 * only in how they report an unknown one.
 */
#include "platform/tween/EaseType.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "platform/FieldReader.h"

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
// Used with 10 * t, this makes one full swing last 0.3 of the tween.
constexpr float kElastic = 2.0f * kPi / 3.0f;
constexpr float kElasticInOut = 2.0f * kPi / 4.5f;

// Four parabola pieces that meet at 1. As n is d squared, the first reaches 1 at t = 1/d, about
// 0.364; the later ones dip to 0.75, 0.9375 and 0.984375 before coming back to 1. Changing one
// constant alone breaks the joins.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// In-out curves run the in-curve over the first half and the out-curve over the second.
template <class In>
float InOut(float t, In in) {
  // The out half is the in-curve mirrored. With x * x, t = 0.25 gives 0.25 / 2 = 0.125 and t =
  // 0.75 gives 1 - 0.25 / 2 = 0.875. An in-curve must give 1 at 1 for the halves to meet at 0.5.
  return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast is needed because tolower is undefined for negative char values.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string KnownNames() {
  std::string list;
  for (const char* n : EnumNames<EaseType>::names) {
    if (!list.empty()) list += ", ";
    list += n;
  }
  return list;
}

}  // namespace

float Evaluate(EaseType ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // The exact ends matter: a tween must land on its finish value, not a hair beside it.
  if (t == 0.0f || t == 1.0f) return t;
  switch (ease) {
    case EaseType::Linear:
      return t;
    case EaseType::InSine:
      return 1 - std::cos(t * kPi / 2);
    case EaseType::OutSine:
      return std::sin(t * kPi / 2);
    case EaseType::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case EaseType::InQuad:
      return t * t;
    case EaseType::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case EaseType::InOutQuad:
      return InOut(t, [](float x) { return x * x; });
    case EaseType::InCubic:
      return t * t * t;
    case EaseType::OutCubic:
      return 1 - std::pow(1 - t, 3.0f);
    case EaseType::InOutCubic:
      return InOut(t, [](float x) { return x * x * x; });
    case EaseType::InQuart:
      return t * t * t * t;
    case EaseType::OutQuart:
      return 1 - std::pow(1 - t, 4.0f);
    case EaseType::InOutQuart:
      return InOut(t, [](float x) { return x * x * x * x; });
    case EaseType::InQuint:
      return t * t * t * t * t;
    case EaseType::OutQuint:
      return 1 - std::pow(1 - t, 5.0f);
    case EaseType::InOutQuint:
      return InOut(t, [](float x) { return x * x * x * x * x; });
    case EaseType::InExpo:
      // Near t = 0 this tends to 2^-10, about 0.001, not 0; the early return for the ends is what
      // makes the curve start exactly at 0.
      return std::pow(2.0f, 10 * t - 10);
    case EaseType::OutExpo:
      return 1 - std::pow(2.0f, -10 * t);
    case EaseType::InOutExpo:
      return InOut(t, [](float x) { return std::pow(2.0f, 10 * x - 10); });
    case EaseType::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case EaseType::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case EaseType::InOutCirc:
      return InOut(t, [](float x) { return 1 - std::sqrt(1 - x * x); });
    case EaseType::InBack:
      // Dips below 0 first: t = 0.5 gives about 0.338 - 0.425 = -0.088.
      return (kBack + 1) * t * t * t - kBack * t * t;
    case EaseType::OutBack: {
      const float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case EaseType::InOutBack:
      return InOut(t, [](float x) { return x * x * ((kBackInOut + 1) * x - kBackInOut); });
    case EaseType::InElastic:
      // The 10.75 sets the phase so that the sine is -1 at t = 1, which makes the curve arrive at
      // 1.
      return -std::pow(2.0f, 10 * t - 10) * std::sin((10 * t - 10.75f) * kElastic);
    case EaseType::OutElastic:
      return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * kElastic) + 1;
    case EaseType::InOutElastic:
      return InOut(t, [](float x) {
        return -std::pow(2.0f, 10 * x - 10) * std::sin((10 * x - 11.125f) * kElasticInOut);
      });
    case EaseType::InBounce:
      return 1 - OutBounce(1 - t);
    case EaseType::OutBounce:
      return OutBounce(t);
    case EaseType::InOutBounce:
      return InOut(t, [](float x) { return 1 - OutBounce(1 - x); });
  }
  // Reached only for a value outside the enum, which then eases linearly.
  return t;
}

std::optional<EaseType> FindEase(std::string_view name) {
  // "easeOutBack" becomes "OutBack". The length test leaves a bare "ease" whole, so it fails as an
  // unknown name instead of as an empty one.
  if (name.size() > 4 && EqualsIgnoreCase(name.substr(0, 4), "ease")) name.remove_prefix(4);
  const auto& names = EnumNames<EaseType>::names;
  for (size_t i = 0; i < names.size(); ++i) {
    // The index is the enum value, so the name table must keep the enum's order.
    if (EqualsIgnoreCase(name, names[i])) return static_cast<EaseType>(i);
  }
  return std::nullopt;
}

EaseType EaseFromName(std::string_view name) {
  if (auto e = FindEase(name)) return *e;
  throw std::invalid_argument("unknown ease \"" + std::string(name) + "\" (known: " + KnownNames() +
                              ", each also as easeName)");
}

const char* EaseName(EaseType ease) {
  return EnumName(ease);
}

void Codec<EaseType>::Read(const Json& j, EaseType& v, ReadContext& ctx) {
  if (!j.is_string()) ctx.Fail("expected the name of an ease, such as \"OutBack\"");
  const auto name = j.get<std::string>();
  if (auto e = FindEase(name)) {
    v = *e;
    return;
  }
  ctx.Fail("unknown ease \"" + name + "\" (known: " + KnownNames() + ", each also as easeName)");
}

}  // namespace engine
