#pragma once
#include <array>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ui/Rect.h"

namespace engine {

class Canvas;
class GridLayoutGroup;

// The box of a UI element inside its parent's box. The element's transform is kept in screen
// pixels: its local position is the pivot's place in the parent's space, written from the
// anchors, pivot, size and anchored position whenever they change and by the layout pass.
// A move of the transform made by anyone else (a tween, a re-parenting that keeps the world
// position) is taken over into the anchored position, so both ways of moving an element work.
class RectTransform final : public Component {
 public:
  enum class Axis { Horizontal, Vertical };

  bool WantsFrameUpdates() const override { return false; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override;
  void OnTransformChildrenChanged() override;

  const Vector2& anchorMin() const { return anchorMin_; }
  const Vector2& anchorMax() const { return anchorMax_; }
  const Vector2& pivot() const { return pivot_; }
  const Vector2& sizeDelta() const { return sizeDelta_; }
  Vector2 anchoredPosition() const;
  void SetAnchorMin(const Vector2& v);
  void SetAnchorMax(const Vector2& v);
  void SetPivot(const Vector2& v);
  void SetSizeDelta(const Vector2& v);
  void SetAnchoredPosition(const Vector2& v);

  // Corners of the box relative to the anchor corners.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(const Vector2& v);
  void SetOffsetMax(const Vector2& v);

  // The box in the element's own space: the pivot is at the origin.
  Rect rect() const;
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;

  // The parent element's box in the parent's space; an empty box at the origin when the parent
  // is not a UI element.
  Rect parentRect() const;
  // Bands cut off the top and the bottom of the parent's box before this element is anchored
  // in it, in canvas units: what keeps an element clear of a phone's notch and home bar.
  float insetTop() const { return insetTop_; }
  float insetBottom() const { return insetBottom_; }
  void SetInsets(float top, float bottom);
  // Writes this element's transform, then its descendants' (the layout pass).
  void PlaceTree();
  // Writes this element's transform only.
  void Place();

  // The layout pass places only what changed since it last ran: an element whose parent,
  // activity or siblings (under a grid) changed is marked, and so is each element above it
  // up to its canvas, so the pass goes down only the branches that lead to a change. Setters
  // place the element and what hangs below at once and need no mark.
  void SetLayoutDirty();
  bool layoutDirty() const { return layoutDirty_ || childDirty_; }
  // Places the marked elements at and below this one and clears the marks (the layout pass).
  void PlaceDirty();

  template <class F>
  static void Fields(F& f) {
    f.Field("anchorMin", &RectTransform::anchorMin_);
    f.Field("anchorMax", &RectTransform::anchorMax_);
    f.Field("pivot", &RectTransform::pivot_);
    f.Field("anchoredPosition", &RectTransform::anchoredPosition_);
    f.Field("sizeDelta", &RectTransform::sizeDelta_);
  }

 private:
  friend class Canvas;
  friend class GridLayoutGroup;

  // Where the anchored position is measured from, in the parent's space.
  Vector2 AnchorReference() const;
  // The parent's box less the insets: what the anchors are fractions of.
  Rect AnchorBox() const;
  void Adopt() const;
  void Written(const Vector3& local) const;
  // Relays out what hangs below after the box changed.
  void BoxChanged();
  // A parent that arranges its children (a grid) has to redo them when this one changes.
  void TellArrangingParent();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  mutable Vector2 anchoredPosition_{0, 0};
  float insetTop_ = 0;
  float insetBottom_ = 0;
  // The local position this component last wrote; a different one was set by someone else.
  mutable Vector2 written_{0, 0};
  mutable bool placed_ = false;
  bool layoutDirty_ = false;  // this element and everything below it need placing
  bool childDirty_ = false;   // something below it does
};

}  // namespace engine
