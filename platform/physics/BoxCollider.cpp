/*
 * Stores the box's size and center, reporting a shape change when a new value differs from the
 * old.
 */
#include "platform/physics/BoxCollider.h"

namespace engine {

void BoxCollider::SetSize(const Vector3& size) {
  if (size == size_) return;
  size_ = size;
  ShapeChanged();
}

void BoxCollider::SetCenter(const Vector3& center) {
  if (center == center_) return;
  center_ = center;
  ShapeChanged();
}

}  // namespace engine
