#pragma once
#include "platform/Math.h"
#include "platform/physics/Collider.h"

namespace engine {

// A sphere; the object's largest world scale component scales its radius.
class SphereCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);
  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& center);

  template <class F>
  static void Fields(F& f) {
    Collider::Fields(f);
    f.Field("radius", &SphereCollider::radius_);
    f.Field("center", &SphereCollider::center_);
  }

 private:
  float radius_ = 0.5f;
  Vector3 center_{0};
};

}  // namespace engine
