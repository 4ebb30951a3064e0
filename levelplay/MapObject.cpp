/*
 * Launches a ball downward on Init, places and scatters it in SetPosition, which also confines it
 * to the XY plane, and gives it a random push on first contact.
 */
#include "levelplay/MapObject.h"

#include "foundation/HapticManager.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace ZintGames::Examples {

void MapObject::Init() {
  engine::Log::Debug("Init");
  Haptic::HapticManager::Haptic(Haptic::HapticTypes::MediumImpact);
  if (engine::Rigidbody* body = physicsBody()) {
    body->AddForce(engine::Vector3(0, -12, 0), engine::ForceMode::Impulse);
  }
}

void MapObject::CleanUp() {
  engine::Log::Debug("CleanUp");
}

void MapObject::SetPosition(engine::Vector3 position) {
  const engine::SphereCollider* sphere = GetComponent<engine::SphereCollider>();
  const float r = sphere ? sphere->radius() : 0.0f;
  const float s = transform().localScale().x;
  const engine::Vector3 d = engine::Random::InsideUnitSphere() * r * s;
  // The incoming z is ignored: the centre sits one scaled radius above -0.55, so spheres of
  // different sizes touch the same plane. With radius 0.5 and scale 0.6, z is -0.25. Without a
  // sphere collider, r is 0, leaving no scatter and z at -0.55.
  transform().SetPosition(engine::Vector3(position.x + d.x, position.y + d.y, r * s - 0.55f));
  if (engine::Rigidbody* body = physicsBody()) {
    // Rotation about Z stays free, so the piece can still roll within the plane.
    body->SetConstraints(engine::RigidbodyConstraints::FreezePositionZ |
                         engine::RigidbodyConstraints::FreezeRotationX |
                         engine::RigidbodyConstraints::FreezeRotationY);
  }
}

void MapObject::OnCollisionEnter(engine::Collision&) {
  if (isCollision) return;
  isCollision = true;
  if (engine::Rigidbody* body = physicsBody()) {
    body->AddForce(engine::Random::OnUnitSphere() * 50.0f, engine::ForceMode::Force);
  }
}

}  // namespace ZintGames::Examples
