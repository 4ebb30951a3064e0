/*
 * Turns anchors, pivot, size and insets into a transform position and keeps the two in step. Boxes
 * are not stored: rect() works them out on each call by asking the parent, up to a root canvas or
 * a parent that is no element. Setters take over outside moves, change a field and place at once,
 * while enabling and hierarchy events only set marks that PlaceDirty later follows down. Under a
 * working grid, its SetLayout places the active children instead.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"

namespace engine {

namespace {
RectTransform* RectOf(const Transform* t) {
  return t ? t->gameObject().GetComponent<RectTransform>() : nullptr;
}

GridLayoutGroup* GridOf(const Transform* t) {
  return t ? t->gameObject().GetComponent<GridLayoutGroup>() : nullptr;
}

// A nested canvas gives null here, so it is laid out like an ordinary element.
Canvas* RootCanvasOn(const RectTransform& r) {
  Canvas* c = r.gameObject().GetComponent<Canvas>();
  return c && c->isRootCanvas() ? c : nullptr;
}
}  // namespace

void RectTransform::Awake() {
  GridLayoutGroup* g = GridOf(transform().parent());
  // An active cell leaves its placing to the grid; it places itself only when there is no grid or
  // SetLayout reports false.
  if (!g || !gameObject().activeSelf() || !g->SetLayout()) Place();
}

void RectTransform::OnEnable() {
  SetLayoutDirty();
  TellArrangingParent();
}

void RectTransform::OnDisable() {
  TellArrangingParent();
}

void RectTransform::OnTransformParentChanged() {
  SetLayoutDirty();
}

void RectTransform::OnTransformChildrenChanged() {
  if (GridOf(&transform())) SetLayoutDirty();
}

void RectTransform::TellArrangingParent() {
  if (GridOf(transform().parent())) RectOf(transform().parent())->SetLayoutDirty();
}

// An ancestor already marked ends the walk, because marking it also marked the elements above it.
void RectTransform::SetLayoutDirty() {
  layoutDirty_ = true;
  for (const Transform* t = transform().parent(); t; t = t->parent()) {
    RectTransform* r = RectOf(t);
    // The pass reaches elements only through unbroken chains of elements.
    if (!r || r->childDirty_) break;
    r->childDirty_ = true;
  }
}

void RectTransform::PlaceDirty() {
  if (layoutDirty_) {
    PlaceTree();
    return;
  }
  if (!childDirty_) return;
  // Cleared before going down, so that a mark raised by a child during the descent survives for
  // the next pass.
  childDirty_ = false;
  for (Transform* child : transform().children()) {
    if (RectTransform* r = RectOf(child)) r->PlaceDirty();
  }
}

Rect RectTransform::parentRect() const {
  if (const RectTransform* p = RectOf(transform().parent())) return p->rect();
  return {};
}

// With insets of 40 at the top and 20 at the bottom, a box 600 high starts 20 higher and is 540
// high; oversized insets give height zero, not a negative one.
Rect RectTransform::AnchorBox() const {
  Rect box = parentRect();
  box.y += insetBottom_;
  box.height = std::max(0.0f, box.height - insetBottom_ - insetTop_);
  return box;
}

Rect RectTransform::rect() const {
  // A root canvas has no box to stretch in, so its size is sizeDelta_ alone.
  const Vector2 parentSize = RootCanvasOn(*this) ? Vector2(0) : AnchorBox().size();
  const Vector2 size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// Between split anchors the pivot picks the point: anchors 0.25 and 0.75 with pivot 0 give 0.25,
// with pivot 1 give 0.75.
Vector2 RectTransform::AnchorReference() const {
  const Rect p = AnchorBox();
  const Vector2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return p.min() + p.size() * anchor;
}

void RectTransform::Written(const Vector3& local) const {
  written_ = Vector2(local.x, local.y);
  placed_ = true;
}

// Must run before an anchor, pivot or inset changes, since the outside move has to be measured
// from the old reference point. Until the first write there is nothing to compare with, and the
// anchored position stands as loaded.
void RectTransform::Adopt() const {
  if (!placed_) return;
  const Vector3& local = transform().localPosition();
  if (local.x == written_.x && local.y == written_.y) return;
  anchoredPosition_ = Vector2(local.x, local.y) - AnchorReference();
  written_ = Vector2(local.x, local.y);
}

void RectTransform::Place() {
  if (Canvas* c = RootCanvasOn(*this)) {
    c->ApplyScreen();
    return;
  }
  Adopt();
  const Vector2 p = AnchorReference() + anchoredPosition_;
  Transform& t = transform();
  const Vector3 local(p.x, p.y, t.localPosition().z);
  t.SetLocalPosition(local);
  // Without this record the next Adopt would take our own write for an outside move.
  Written(local);
}

void RectTransform::PlaceTree() {
  layoutDirty_ = false;
  childDirty_ = false;
  Place();
  BoxChanged();
}

void RectTransform::BoxChanged() {
  GridLayoutGroup* g = GridOf(&transform());
  const bool gridPlaced = g && g->SetLayout();
  for (Transform* child : transform().children()) {
    // Inactive children are not the grid's to arrange, so they are still placed by their anchors.
    if (gridPlaced && child->gameObject().activeSelf()) continue;
    if (RectTransform* r = child->gameObject().GetComponent<RectTransform>()) r->PlaceTree();
  }
}

Vector2 RectTransform::anchoredPosition() const {
  Adopt();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(const Vector2& v) {
  Adopt();
  anchoredPosition_ = v;
  // Placing this element alone is enough: its box keeps its size, and children are placed relative
  // to its pivot.
  Place();
  TellArrangingParent();
}

void RectTransform::SetAnchorMin(const Vector2& v) {
  Adopt();
  anchorMin_ = v;
  PlaceTree();
  TellArrangingParent();
}

void RectTransform::SetAnchorMax(const Vector2& v) {
  Adopt();
  anchorMax_ = v;
  PlaceTree();
  TellArrangingParent();
}

void RectTransform::SetPivot(const Vector2& v) {
  Adopt();
  pivot_ = v;
  PlaceTree();
  TellArrangingParent();
}

void RectTransform::SetInsets(float top, float bottom) {
  if (top == insetTop_ && bottom == insetBottom_) return;
  Adopt();
  insetTop_ = top;
  insetBottom_ = bottom;
  PlaceTree();
  TellArrangingParent();
}

void RectTransform::SetSizeDelta(const Vector2& v) {
  Adopt();
  sizeDelta_ = v;
  PlaceTree();
  TellArrangingParent();
}

Vector2 RectTransform::offsetMin() const {
  return anchoredPosition() - sizeDelta_ * pivot_;
}

Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + sizeDelta_ * (Vector2(1) - pivot_);
}

// Moves the bottom-left corner and keeps the opposite one. From size 100, pivot 0.5 and position
// 0, moving it from -50 to -70 gives size 120 and position -10, so the top-right stays at 50. The
// offsetMin() call also adopts any outside move.
void RectTransform::SetOffsetMin(const Vector2& v) {
  const Vector2 offset = v - offsetMin();
  sizeDelta_ -= offset;
  anchoredPosition_ += offset * (Vector2(1) - pivot_);
  PlaceTree();
  TellArrangingParent();
}

void RectTransform::SetOffsetMax(const Vector2& v) {
  const Vector2 offset = v - offsetMax();
  sizeDelta_ += offset;
  anchoredPosition_ += offset * pivot_;
  PlaceTree();
  TellArrangingParent();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = axis == Axis::Horizontal ? 0 : 1;
  Adopt();
  // Takes off what the anchors already contribute: for 300 in a parent 800 wide with anchors 0 and
  // 1, sizeDelta_ becomes -500.
  sizeDelta_[i] = size - AnchorBox().size()[i] * (anchorMax_[i] - anchorMin_[i]);
  PlaceTree();
  TellArrangingParent();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  const Rect r = rect();
  return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0),
          Vector3(r.xMax(), r.yMax(), 0), Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  auto corners = GetLocalCorners();
  const Matrix4 m = transform().localToWorldMatrix();
  for (Vector3& c : corners) c = Vector3(m * Vector4(c, 1));
  return corners;
}

}  // namespace engine
