#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

// Position, rotation and scale relative to the parent, and the ordered children.
class Transform final : public Component {
 public:
  bool WantsFrameUpdates() const override { return false; }

  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& p) { localPosition_ = p; }
  void SetLocalRotation(const Quaternion& r) { localRotation_ = r; }
  void SetLocalScale(const Vector3& s) { localScale_ = s; }
  Vector3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vector3& e) { localRotation_ = EulerToQuat(e); }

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

  void Translate(const Vector3& delta) { localPosition_ += delta; }
  // Rotates by Euler degrees about the object's own axes.
  void Rotate(const Vector3& eulerDegrees);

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
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;       // non-owning; objects are owned by their scene
  std::vector<Transform*> children_;  // non-owning, in sibling order
};

}  // namespace engine
