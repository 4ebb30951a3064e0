/*
 * Keeps the local pose and the links of the object tree, and works out world values from the
 * parent chain on demand. The const getters fill the kept world values and set their bits in
 * kept_; a changed local value or parent clears them down the branch through Moved and Forget.
 * SetParent rewires the lists first, then restores the world pose if asked, and calls the
 * component hooks last, when the tree is whole again. Child order lives in the parent's list, root
 * order in the scene's.
 */
#include "platform/Transform.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/ObjectLifecycle.h"
#include "platform/Scene.h"

namespace engine {

namespace {
// By index: a hook may add components (never remove them at once: destruction is deferred).
template <class Hook>
void Tell(Transform* t, Hook hook) {
  // A null transform is accepted, so SetParent can pass a missing old or new parent. The size is
  // read again on each turn, so components added by a hook are told too.
  if (!t) return;
  const auto& components = t->gameObject().components();
  for (size_t i = 0; i < components.size(); ++i) hook(*components[i]);
}
void ParentChanged(Transform* t) {
  Tell(t, [](Component& c) { c.OnTransformParentChanged(); });
}
void ChildrenChanged(Transform* t) {
  Tell(t, [](Component& c) { c.OnTransformChildrenChanged(); });
}
}  // namespace

// Moved stops at a child that keeps nothing, so repeated moves between reads don't walk the branch
// again.
void Transform::Forget() {
  kept_ = 0;
  for (Transform* c : children_) c->Moved();
}

Matrix4 Transform::localToWorldMatrix() const {
  if (kept_ & kMatrix) return world_;
  // Applied right to left: scale, rotation, translation. With scale 2, no rotation and position
  // (5, 0, 0), the local point (1, 0, 0) lands at (7, 0, 0).
  Matrix4 m = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
              glm::scale(Matrix4(1.0f), localScale_);
  // Asking the parent also sets its kept bit, and that bit is what lets a later move of the parent
  // reach this object.
  world_ = parent_ ? parent_->localToWorldMatrix() * m : m;
  kept_ |= kMatrix;
  return world_;
}

Matrix4 Transform::worldToLocalMatrix() const {
  if (kept_ & kInverse) return inverseWorld_;
  inverseWorld_ = glm::inverse(localToWorldMatrix());
  kept_ |= kInverse;
  return inverseWorld_;
}

// Needs just the parent's matrix, as the object's own rotation and scale don't shift its origin.
Vector3 Transform::position() const {
  return parent_ ? Vector3(parent_->localToWorldMatrix() * Vector4(localPosition_, 1.0f))
                 : localPosition_;
}

void Transform::SetPosition(const Vector3& world) {
  // Under an unrotated parent at x = 10 with scale 2, world x = 14 becomes local x = 2.
  SetLocalPosition(parent_ ? Vector3(parent_->worldToLocalMatrix() * Vector4(world, 1.0f)) : world);
}

// A root keeps its values too, though they are its local ones: the mark of a kept value is what
// tells the object, when it moves, that its branch may keep values worked out from its own.
Quaternion Transform::rotation() const {
  if (kept_ & kRotation) return worldRotation_;
  worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
  kept_ |= kRotation;
  return worldRotation_;
}

void Transform::SetRotation(const Quaternion& world) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

// Multiplied per axis without regard to rotation, so under a rotated parent with uneven scale it
// can differ from the scale within the world matrix.
Vector3 Transform::lossyScale() const {
  if (kept_ & kScale) return worldScale_;
  worldScale_ = parent_ ? parent_->lossyScale() * localScale_ : localScale_;
  kept_ |= kScale;
  return worldScale_;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  return Vector3(localToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return Vector3(worldToLocalMatrix() * Vector4(world, 1.0f));
}

void Transform::Rotate(const Vector3& eulerDegrees) {
  // Multiplying on the right turns about the object's own axes; normalizing keeps rounding from
  // building up over many calls.
  SetLocalRotation(glm::normalize(localRotation_ * EulerToQuat(eulerDegrees)));
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  // Refuses a parent from the object's own branch: the resulting cycle would leave root() and
  // IsChildOf walking forever.
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
  GameObject& self = gameObject();
  const bool wasActive = self.activeInHierarchy();
  // The world pose has to be read before parent_ changes, because afterwards it would be worked
  // out from the new parent.
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();
  Scene* scene = self.scene();
  Transform* const oldParent = parent_;

  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  } else if (scene) {
    scene->RemoveRoot(*this);
  }
  parent_ = parent;
  Moved();
  ObjectLifecycle* lifecycle = ObjectLifecycle::Running();
  if (parent) {
    parent->children_.push_back(this);
    Scene* target = parent->gameObject().scene();
    if (lifecycle && target && target != scene) {
      parent_ = nullptr;  // moved as a root, then attached
      target->AddRoot(*this);
      lifecycle->MoveToScene(self, *target);
      target->RemoveRoot(*this);
      parent_ = parent;
      // Forgets again, since a world value asked for during the scene move was worked out as a
      // root's, without the parent.
      Moved();
    }
  } else if (scene) {
    scene->AddRoot(*this);
  }
  if (keepWorld) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
    // Divides the parent's scale out: world 6 under parent 2 gives local 3. An axis on which the
    // parent's scale is zero gets 0 instead of a division by zero.
    SetLocalScale(Vector3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                          ps.z != 0 ? worldScale.z / ps.z : 0));
  }
  ChildrenChanged(oldParent);
  ChildrenChanged(parent_);
  ParentChanged(this);
  const bool nowActive = self.activeInHierarchy();
  if (lifecycle && wasActive != nowActive) lifecycle->OnHierarchyActiveChanged(self, nowActive);
}

// Gives 0 also for an object with neither parent nor scene, so 0 alone doesn't prove that it is
// first in a list.
int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>* list = nullptr;
  if (parent_) {
    list = &parent_->children_;
  } else if (gameObject().scene()) {
    list = &gameObject().scene()->roots();
  }
  if (!list) return 0;
  auto it = std::find(list->begin(), list->end(), this);
  return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) {
    if (Scene* s = gameObject().scene()) {
      s->RemoveRoot(*this);
      s->AddRoot(*this, index);
    }
    return;
  }
  auto& list = parent_->children_;
  // Removed before clamping, so the index is the final place among the siblings: moving A to 1 in
  // A, B, C gives B, A, C.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  const int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + clamped, this);
  ChildrenChanged(parent_);
}

void Transform::SetAsLastSibling() {
  SetSiblingIndex(1 << 30);
}

// Goes down one level per name, as in "Panel", then "Button". Among children of the same name the
// first wins, with no return to try another if the rest of the path fails. An empty part looks for
// a child whose name is empty.
Transform* Transform::Find(const std::string& path) const {
  const Transform* t = this;
  size_t start = 0;
  while (t && start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? slash : slash - start);
    const Transform* next = nullptr;
    for (Transform* c : t->children_) {
      if (c->gameObject().name == part) {
        next = c;
        break;
      }
    }
    t = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(t);
}

// An object counts as a child of itself, which SetParent relies on.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

std::string Transform::Path() const {
  return parent_ ? parent_->Path() + "/" + gameObject().name : gameObject().name;
}

}  // namespace engine
