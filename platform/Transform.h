#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

// Position, rotation and scale relative to the parent, and the ordered children. The world
// pose is asked for many times a step (physics reads every body's, the canvas every element's),
// so each world value is kept once worked out, until the object or one above it moves: the
// values are the same that working them out anew gives, as they are worked out the same way.
class Transform final : public Component {
 public:
  bool WantsFrameUpdates() const override { return false; }

  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& p) { Assign(localPosition_, p); }
  void SetLocalRotation(const Quaternion& r) { Assign(localRotation_, r); }
  void SetLocalScale(const Vector3& s) { Assign(localScale_, s); }
  Vector3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(EulerToQuat(e)); }

  Vector3 position() const;
  void SetPosition(const Vector3& world);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& world);
  Vector3 eulerAngles() const { return QuatToEuler(rotation()); }
  void SetEulerAngles(const Vector3& e) { SetRotation(EulerToQuat(e)); }
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }

  Matrix4 localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }

  void Translate(const Vector3& delta) { SetLocalPosition(localPosition_ + delta); }
  // Rotates by Euler degrees about the object's own axes.
  void Rotate(const Vector3& eulerDegrees);

  // Counts the changes that may have moved the object in the world: its own local values, its
  // parent, or a move above it. A move above is counted only when this object's world values
  // and those of every object above it were kept (asked for) since their last change, so a
  // reader that asks for position() and rotation() and then notes the count sees every move
  // after that as a new count (physics skips the bodies whose count stayed).
  uint32_t moves() const { return moves_; }

  Transform* parent() const { return parent_; }
  // keepWorld: keep the world position, rotation and scale; otherwise keep the local values.
  void SetParent(Transform* parent, bool keepWorld = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform& GetChild(int index) const { return *children_.at(static_cast<size_t>(index)); }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  // Finds a descendant by a path of child names ("Panel/Button"), active or not.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform& other) const;
  Transform& root();
  // "Root/Child/Grandchild".
  std::string Path() const;

 private:
  friend class GameObject;
  friend class Scene;
  friend class SceneBuilder;
  friend class ObjectLifecycle;

  // The world values kept, one bit each.
  enum Kept : uint8_t { kMatrix = 1, kInverse = 2, kRotation = 4, kScale = 8 };
  // The object's local values or its parent changed: its world values and those of its branch
  // are worked out again when next asked. A value is only ever kept while its parent's is, so
  // an object that keeps none has a branch that keeps none.
  void Moved() {
    ++moves_;
    if (kept_) Forget();
  }
  void Forget();
  // Sets a local value; the same value to the bit (what layout and per-frame effects mostly
  // set) keeps the world values.
  template <class V>
  void Assign(V& field, const V& value) {
    if (std::memcmp(&field, &value, sizeof(V)) == 0) return;
    field = value;
    Moved();
  }

  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;       // non-owning; objects are owned by their scene
  std::vector<Transform*> children_;  // non-owning, in sibling order
  mutable uint8_t kept_ = 0;
  uint32_t moves_ = 0;
  mutable Matrix4 world_{1.0f};
  mutable Matrix4 inverseWorld_{1.0f};
  mutable Quaternion worldRotation_{1, 0, 0, 0};
  mutable Vector3 worldScale_{1, 1, 1};
};

}  // namespace engine
