#pragma once
// Easing curves: Robert Penner's standard set. Data files and code name them either plainly
// ("OutBack") or in the hash-tween spelling ("easeOutBack", "linear").
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Fields.h"

namespace engine {

// Linear comes first, so a field left unset in a data file eases linearly.
enum class EaseType {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

template <>
struct EnumNames<EaseType> {
  static constexpr std::array names{
      "Linear",     "InSine",    "OutSine",    "InOutSine",    "InQuad",   "OutQuad",
      "InOutQuad",  "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",  "OutQuart",
      "InOutQuart", "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",   "OutExpo",
      "InOutExpo",  "InCirc",    "OutCirc",    "InOutCirc",    "InBack",   "OutBack",
      "InOutBack",  "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce",
      "InOutBounce"};
};

// The eased progress for progress `t` (clamped to 0..1). Every curve gives 0 at 0 and 1 at 1;
// Back and Elastic overshoot in between.
float Evaluate(EaseType ease, float t);

// Accepts "OutBack", "easeOutBack" and "linear"; letter case does not matter.
std::optional<EaseType> FindEase(std::string_view name);
// As FindEase, but an unknown name throws std::invalid_argument naming it and the known ones.
EaseType EaseFromName(std::string_view name);
// "OutBack".
const char* EaseName(EaseType ease);

// Data files may use either spelling of an ease.
template <>
struct Codec<EaseType> {
  static void Read(const Json& j, EaseType& v, ReadContext& ctx);
};

}  // namespace engine
