/*
 * Draws all random values from one generator kept per engine, so reseeding it with InitState
 * restarts the whole sequence.
 */
#include "platform/Random.h"

#include <cmath>

#include "platform/PerEngine.h"

namespace engine {

namespace {
// The running engine's generator, seeded by the engine from its options.
struct RandomState {
  std::mt19937_64 gen{12345};
};
std::mt19937_64& Gen() {
  return PerEngine<RandomState>().gen;
}
// 24 random bits mapped onto [0, 1], both ends included.
float Unit() {
  // The shift keeps the top 24 of 64 bits, which a float holds exactly; the largest, 16777215,
  // gives exactly 1.
  return static_cast<float>(Gen()() >> 40) / static_cast<float>((1u << 24) - 1);
}
}  // namespace

void Random::InitState(uint64_t seed) {
  Gen().seed(seed);
}
std::mt19937_64& Random::Generator() {
  return Gen();
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened first, since a range such as -2000000000 to 2000000000 spans more than an int holds.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>(Gen()() % span));
}

float Random::Range(float min, float max) {
  return min + (max - min) * Unit();
}
float Random::Value() {
  return Unit();
}

Vector3 Random::OnUnitSphere() {
  // Equal height bands of a sphere have equal area, so a uniform z spreads points evenly.
  const float z = Range(-1.0f, 1.0f);
  const float a = Range(0.0f, 2.0f * glm::pi<float>());
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

Vector3 Random::InsideUnitSphere() {
  // Volume grows with the cube of the radius; without the root, points would crowd the centre.
  return OnUnitSphere() * std::cbrt(Unit());
}

}  // namespace engine
