#pragma once
#include <array>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"
#include "platform/ui/Rect.h"

namespace engine {

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
// Where a block sits inside a box; shared by layouts and labels.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

template <>
struct EnumNames<GridCorner> {
  static constexpr std::array names{"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"};
};
template <>
struct EnumNames<GridAxis> {
  static constexpr std::array names{"Horizontal", "Vertical"};
};
template <>
struct EnumNames<GridConstraint> {
  static constexpr std::array names{"Flexible", "FixedColumnCount", "FixedRowCount"};
};
template <>
struct EnumNames<TextAnchor> {
  static constexpr std::array names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                    "MiddleLeft", "MiddleCenter", "MiddleRight",
                                    "LowerLeft",  "LowerCenter",  "LowerRight"};
};

// Arranges the active child elements in cells of one size, row by row (or column by column)
// from the start corner; the block of cells is aligned inside the padded box.
class GridLayoutGroup final : public Component {
 public:
  bool WantsFrameUpdates() const override { return false; }
  void Awake() override { SetLayout(); }
  void OnEnable() override;
  void OnDisable() override;

  const RectOffset& padding() const { return padding_; }
  const Vector2& cellSize() const { return cellSize_; }
  const Vector2& spacing() const { return spacing_; }
  GridCorner startCorner() const { return startCorner_; }
  GridAxis startAxis() const { return startAxis_; }
  TextAnchor childAlignment() const { return childAlignment_; }
  GridConstraint constraint() const { return constraint_; }
  int constraintCount() const { return constraintCount_; }
  void SetPadding(const RectOffset& v);
  void SetCellSize(const Vector2& v);
  void SetSpacing(const Vector2& v);
  void SetStartCorner(GridCorner v);
  void SetStartAxis(GridAxis v);
  void SetChildAlignment(TextAnchor v);
  void SetConstraint(GridConstraint v);
  void SetConstraintCount(int v);

  // Sizes and places the active children now (the layout pass also runs it every frame);
  // false when the grid is off and the children keep their own places.
  bool SetLayout();
  // Marks the grid for the layout pass when someone else moved one of its cells (a tween):
  // the grid keeps its cells where it puts them.
  void CheckChildren();

  template <class F>
  static void Fields(F& f) {
    f.Field("padding", &GridLayoutGroup::padding_);
    f.Field("cellSize", &GridLayoutGroup::cellSize_);
    f.Field("spacing", &GridLayoutGroup::spacing_);
    f.Field("startCorner", &GridLayoutGroup::startCorner_);
    f.Field("startAxis", &GridLayoutGroup::startAxis_);
    f.Field("childAlignment", &GridLayoutGroup::childAlignment_);
    f.Field("constraint", &GridLayoutGroup::constraint_);
    f.Field("constraintCount", &GridLayoutGroup::constraintCount_);
  }

 private:
  RectOffset padding_;
  Vector2 cellSize_{100, 100};
  Vector2 spacing_{0, 0};
  GridCorner startCorner_ = GridCorner::UpperLeft;
  GridAxis startAxis_ = GridAxis::Horizontal;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  GridConstraint constraint_ = GridConstraint::Flexible;
  int constraintCount_ = 2;
  bool busy_ = false;
};

}  // namespace engine
