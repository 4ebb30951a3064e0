#pragma once
#include <cstdint>
#include <random>

#include "platform/Math.h"

namespace engine {

// The one shared generator of the running engine: every random draw of the game goes through
// it, so a seed replays a run exactly.
class Random {
 public:
  static void InitState(uint64_t seed);
  // Integer in [min, max); returns min when max <= min.
  static int Range(int min, int max);
  // Float in [min, max].
  static float Range(float min, float max);
  // Float in [0, 1].
  static float Value();
  static Vector3 InsideUnitSphere();
  static Vector3 OnUnitSphere();
  static std::mt19937_64& Generator();
};

}  // namespace engine
