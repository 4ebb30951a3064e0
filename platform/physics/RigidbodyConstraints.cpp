/*
 * Translates constraint flags to and from text and JSON. Reading accepts a string of names joined
 * by '|', an array of names or an integer of flag bits, and names from both text forms go through
 * ByName. Each form is collected or checked before the target is assigned, so failed input leaves
 * it as it was.
 */
#include "platform/physics/RigidbodyConstraints.h"

#include <array>
#include <utility>

#include "platform/FieldReader.h"

namespace engine {

namespace {

using C = RigidbodyConstraints;

// The order matters: ConstraintsName walks entries 1 to 6 as the single flags, so None stays first
// and the combinations stay last.
constexpr std::array<std::pair<const char*, C>, 10> kNames{{
    {"None", C::None},
    {"FreezePositionX", C::FreezePositionX},
    {"FreezePositionY", C::FreezePositionY},
    {"FreezePositionZ", C::FreezePositionZ},
    {"FreezeRotationX", C::FreezeRotationX},
    {"FreezeRotationY", C::FreezeRotationY},
    {"FreezeRotationZ", C::FreezeRotationZ},
    {"FreezePosition", C::FreezePosition},
    {"FreezeRotation", C::FreezeRotation},
    {"FreezeAll", C::FreezeAll},
}};

std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Relies on Fail not returning, as no value follows it. A blank name matches nothing, so a
// trailing '|' is an error.
C ByName(const std::string& raw, ReadContext& ctx) {
  const std::string name = Trim(raw);
  for (const auto& [n, value] : kNames) {
    if (name == n) return value;
  }
  std::string list;
  for (const auto& entry : kNames) list += std::string(list.empty() ? "" : ", ") + entry.first;
  ctx.Fail("unknown constraint '" + name + "'; expected names from: " + list);
}

}  // namespace

std::string ConstraintsName(RigidbodyConstraints constraints) {
  if (constraints == C::None) return "None";
  std::string out;
  // Combinations are spelled out: FreezePosition gives
  // "FreezePositionX|FreezePositionY|FreezePositionZ".
  for (size_t i = 1; i <= 6; ++i) {
    if (HasConstraints(constraints, kNames[i].second)) {
      out += std::string(out.empty() ? "" : "|") + kNames[i].first;
    }
  }
  return out;
}

void Codec<RigidbodyConstraints>::Read(const Json& j, RigidbodyConstraints& v, ReadContext& ctx) {
  if (j.is_string()) {
    const std::string text = j.get<std::string>();
    C out = C::None;
    size_t start = 0;
    while (true) {
      const size_t bar = text.find('|', start);
      // In "FreezePositionZ|FreezeRotationX" the bar is at 15, so the pieces start at 0 and 16 and
      // give 8 | 16 = 24. Without a further bar, npos takes the rest.
      out |= ByName(text.substr(start, bar == std::string::npos ? bar : bar - start), ctx);
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    v = out;
  } else if (j.is_array()) {
    C out = C::None;
    for (size_t i = 0; i < j.size(); ++i) {
      FieldScope scope(ctx, "[" + std::to_string(i) + "]");
      if (!j[i].is_string()) ctx.Fail("expected a constraint name");
      out |= ByName(j[i].get<std::string>(), ctx);
    }
    v = out;
  } else if (j.is_number_integer()) {
    const auto bits = j.get<int64_t>();
    // Bit 0 belongs to no flag, so 1 is rejected, while 10 (2 + 8) freezes positions X and Z and 0
    // means None.
    if (bits < 0 || (bits & ~static_cast<int64_t>(C::FreezeAll)) != 0)
      ctx.Fail("constraint flags must be a combination of 2, 4, 8, 16, 32 and 64");
    v = static_cast<C>(bits);
  } else {
    ctx.Fail("expected constraint names such as \"FreezePositionZ|FreezeRotationX\"");
  }
}

}  // namespace engine
