#pragma once
#include "platform/Math.h"
#include "platform/physics/Collider.h"

namespace engine {

// A box of `size` around `center`, both in the object's local (scaled) space.
class BoxCollider final : public Collider {
 public:
  const Vector3& size() const { return size_; }
  void SetSize(const Vector3& size);
  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& center);

  template <class F>
  static void Fields(F& f) {
    Collider::Fields(f);
    f.Field("size", &BoxCollider::size_);
    f.Field("center", &BoxCollider::center_);
  }

 private:
  Vector3 size_{1};
  Vector3 center_{0};
};

}  // namespace engine
