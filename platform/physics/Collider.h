#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/physics/PhysicMaterial.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct Body;
}

// A shape on an object, solid or a trigger. Without a Rigidbody above it, it is fixed in the
// world, yet moving its transform (code, tweens, shakes) moves it as a kinematic part that
// pushes the balls it meets. Contact and trigger callbacks reach the components of both objects.
class Collider : public Component {
 public:
  bool WantsFrameUpdates() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  const PhysicMaterial& material() const { return material_; }
  void SetMaterial(const PhysicMaterial& material);
  // The nearest enabled Rigidbody on this object or above it; null for a fixed collider.
  Rigidbody* attachedRigidbody() const;

  template <class F>
  static void Fields(F& f) {
    f.Field("isTrigger", &Collider::isTrigger_);
    f.Field("material", &Collider::material_);
  }

 protected:
  // Subclasses call this when their shape changes; the world rebuilds it before the next step.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;

  bool isTrigger_ = false;
  PhysicMaterial material_;
  uint64_t serial_ = 0;                   // set by the world each time the collider is enabled
  physics_detail::Body* body_ = nullptr;  // non-owning; the world sets and clears it
};

}  // namespace engine
