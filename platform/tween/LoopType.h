#pragma once
#include <array>

#include "platform/Fields.h"

namespace engine {

// How a tween repeats: not at all, from the start again, or back and forth.
enum class LoopType { None, Loop, PingPong };

template <>
struct EnumNames<LoopType> {
  static constexpr std::array names{"none", "loop", "pingPong"};
};

}  // namespace engine
