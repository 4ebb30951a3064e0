#pragma once
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/RigidbodyConstraints.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct Body;
}

// A body simulated by the physics world. Its shape is made of the colliders on its object and
// on children without a body of their own. A kinematic body follows its transform and pushes
// what it moves into; a dynamic one writes its pose back to the transform after each step.
class Rigidbody final : public Component {
 public:
  bool WantsFrameUpdates() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  float mass() const { return mass_; }
  void SetMass(float mass);
  // Linear and angular damping per second: velocity shrinks by 1 / (1 + drag * dt) each step.
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);
  // Spin is capped at this many radians per second.
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float limit);

  Vector3 velocity() const;
  void SetVelocity(const Vector3& velocity);
  Vector3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(const Vector3& velocity);
  // The body's pose: its transform's world position and rotation.
  Vector3 position() const;
  Quaternion rotation() const;

  // Forces are gathered and applied in the next fixed step.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddForce(float x, float y, float z, ForceMode mode = ForceMode::Force) {
    AddForce(Vector3(x, y, z), mode);
  }
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddTorque(float x, float y, float z, ForceMode mode = ForceMode::Force) {
    AddTorque(Vector3(x, y, z), mode);
  }
  // Moves the body in the next step: a kinematic body travels there (pushing what it meets),
  // a dynamic one is placed there.
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  template <class F>
  static void Fields(F& f) {
    f.Field("mass", &Rigidbody::mass_);
    f.Field("drag", &Rigidbody::drag_);
    f.Field("angularDrag", &Rigidbody::angularDrag_);
    f.Field("useGravity", &Rigidbody::useGravity_);
    f.Field("isKinematic", &Rigidbody::isKinematic_);
    f.Field("constraints", &Rigidbody::constraints_);
    f.Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity_);
  }

 private:
  friend class PhysicsWorld;
  enum class SleepRequest { None, Sleep, WakeUp };

  void ApplyProperties();

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  float maxAngularVelocity_ = 7;
  // Kept while the body is out of the world (inactive object), so a reactivated body goes on.
  Vector3 velocity_{0};
  Vector3 angularVelocity_{0};
  // Gathered until the next step: force and torque act over the step, impulses at once, and
  // spin changes (accelerations over a step, velocity changes) bypass the inertia.
  Vector3 force_{0};
  Vector3 impulse_{0};
  Vector3 torque_{0};
  Vector3 angularImpulse_{0};
  Vector3 spinChange_{0};
  bool hasMovePosition_ = false;
  bool hasMoveRotation_ = false;
  Vector3 movePosition_{0};
  Quaternion moveRotation_{1, 0, 0, 0};
  SleepRequest sleepRequest_ = SleepRequest::None;
  // Something above waits for the next step, or code set a velocity: the step looks at the body
  // even if nothing moved it.
  bool pending_ = false;
  physics_detail::Body* body_ = nullptr;  // non-owning; the world sets and clears it
};

}  // namespace engine
