#pragma once
#include <limits>
#include <vector>

#include "platform/Math.h"
#include "platform/physics/RaycastHit.h"

namespace engine {

class Engine;
class Collider;
class PhysicsWorld;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// The scene queries and settings of the current engine's physics world. Without an installed
// world every query finds nothing.
class Physics {
 public:
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int AllLayers = ~0;

  static Vector3 gravity();
  static void SetGravity(const Vector3& gravity);
  // Whether queries find triggers when they are not told (QueryTriggerInteraction::UseGlobal).
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  // The nearest collider along the ray within maxDistance whose object's layer is in layerMask.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Colliders overlapping the sphere, in the order they were enabled.
  static std::vector<Collider*> OverlapSphere(
      const Vector3& position, float radius, int layerMask = AllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

// Creates the engine's physics world (once; later calls return it) and steps it in the engine's
// fixed steps. The world goes away with the engine.
PhysicsWorld& InstallPhysics(Engine& engine);

// Registers the physics components under their data names; safe to call more than once.
void RegisterPhysicsTypes();

}  // namespace engine
