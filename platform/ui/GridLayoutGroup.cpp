/*
 * Places the active child elements of a box in a grid of equal cells. SetLayout does all the work:
 * it collects the children, derives the column and row counts, aligns the block of used cells
 * inside the padding, then writes each child's rectangle. Setters and enabling run it at once,
 * while CheckChildren only marks the box dirty for a later pass. The registry holds the grid
 * between OnEnable and OnDisable.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/CanvasRegistry.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void GridLayoutGroup::OnEnable() {
  if (Engine* e = Engine::CurrentOrNull()) CanvasRegistry::Of(*e).Add(*this);
  SetLayout();
}

void GridLayoutGroup::OnDisable() {
  if (Engine* e = Engine::CurrentOrNull()) CanvasRegistry::Of(*e).Remove(*this);
}

void GridLayoutGroup::CheckChildren() {
  for (Transform* child : transform().children()) {
    if (!child->gameObject().activeSelf()) continue;
    const RectTransform* r = child->gameObject().GetComponent<RectTransform>();
    if (!r || !r->placed_) continue;
    const Vector3& local = child->localPosition();
    // Compares with the position last written for the child, so the grid's own placement does not
    // count as a move. One moved child is enough, since a layout places them all.
    if (local.x != r->written_.x || local.y != r->written_.y) {
      if (RectTransform* self = GetComponent<RectTransform>()) self->SetLayoutDirty();
      return;
    }
  }
}

void GridLayoutGroup::SetPadding(const RectOffset& v) {
  padding_ = v;
  SetLayout();
}
void GridLayoutGroup::SetCellSize(const Vector2& v) {
  cellSize_ = v;
  SetLayout();
}
void GridLayoutGroup::SetSpacing(const Vector2& v) {
  spacing_ = v;
  SetLayout();
}
void GridLayoutGroup::SetStartCorner(GridCorner v) {
  startCorner_ = v;
  SetLayout();
}
void GridLayoutGroup::SetStartAxis(GridAxis v) {
  startAxis_ = v;
  SetLayout();
}
void GridLayoutGroup::SetChildAlignment(TextAnchor v) {
  childAlignment_ = v;
  SetLayout();
}
void GridLayoutGroup::SetConstraint(GridConstraint v) {
  constraint_ = v;
  SetLayout();
}
void GridLayoutGroup::SetConstraintCount(int v) {
  // The count later serves as a divisor, so it must stay at least 1.
  constraintCount_ = std::max(1, v);
  SetLayout();
}

bool GridLayoutGroup::SetLayout() {
  if (!enabled() || !gameObject().activeInHierarchy()) return false;
  // A call arriving while the children are being placed stops here, which prevents endless
  // recursion; it returns true because the grid is in charge of them.
  if (busy_) return true;
  RectTransform* self = GetComponent<RectTransform>();
  if (!self) return false;
  busy_ = true;
  std::vector<RectTransform*> children;
  for (Transform* child : transform().children()) {
    // Inactive children take no cell, so the ones after them close the gap.
    if (!child->gameObject().activeSelf()) continue;
    if (auto* r = child->gameObject().GetComponent<RectTransform>()) children.push_back(r);
  }
  const int count = static_cast<int>(children.size());
  const Rect box = self->rect();
  // Fields exposes the member without going through the setter, so the lower bound is applied
  // again.
  const int limit = std::max(1, constraintCount_);

  int cellsX = 1;
  int cellsY = 1;
  if (constraint_ == GridConstraint::FixedColumnCount) {
    cellsX = limit;
    // Rounds up: 7 children in 3 columns need 7 / 3 = 2 full rows and one more for the remainder.
    if (count > cellsX) cellsY = count / cellsX + (count % cellsX > 0 ? 1 : 0);
  } else if (constraint_ == GridConstraint::FixedRowCount) {
    cellsY = limit;
    if (count > cellsY) cellsX = count / cellsY + (count % cellsY > 0 ? 1 : 0);
  } else {
    const auto fit = [](float space, float cell, float gap) {
      if (cell + gap <= 0) return INT_MAX;
      // The last cell needs no gap after it, hence the extra gap in the space: 320 units with
      // cells of 100 and gaps of 10 give 330 / 110 = 3. The small addend keeps rounding error from
      // losing a cell that just fits.
      return std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / (cell + gap))));
    };
    cellsX = fit(box.width - static_cast<float>(padding_.horizontal()), cellSize_.x, spacing_.x);
    cellsY = fit(box.height - static_cast<float>(padding_.vertical()), cellSize_.y, spacing_.y);
  }

  // Relies on the order of GridCorner: odd values are the right corners, and values from 2 up are
  // the lower ones.
  const int cornerX = static_cast<int>(startCorner_) % 2;
  const int cornerY = static_cast<int>(startCorner_) / 2;
  const auto ceilDiv = [](int a, int b) { return (a + b - 1) / b; };
  int perMainAxis;
  int usedX;
  int usedY;
  if (startAxis_ == GridAxis::Horizontal) {
    perMainAxis = cellsX;
    // Only cells in use count towards the block, so two children in a grid of five columns are
    // aligned as a block two wide.
    usedX = std::clamp(cellsX, 1, std::max(1, count));
    usedY = std::clamp(cellsY, 1, std::max(1, ceilDiv(count, perMainAxis)));
  } else {
    perMainAxis = cellsY;
    usedY = std::clamp(cellsY, 1, std::max(1, count));
    usedX = std::clamp(cellsX, 1, std::max(1, ceilDiv(count, perMainAxis)));
  }

  // Offsets are measured from the box's top-left corner, y growing downwards.
  const Vector2 required(
      static_cast<float>(usedX) * cellSize_.x + static_cast<float>(usedX - 1) * spacing_.x,
      static_cast<float>(usedY) * cellSize_.y + static_cast<float>(usedY - 1) * spacing_.y);
  const int alignment = static_cast<int>(childAlignment_);
  // The alignment's remainder by 3 picks the column of TextAnchor and its quotient the row; each
  // gives 0, a half or all of the spare space. With 80 units spare, a centred block starts 40 past
  // the left padding.
  const float startX = static_cast<float>(padding_.left) +
                       (box.width - required.x - static_cast<float>(padding_.horizontal())) *
                           static_cast<float>(alignment % 3) * 0.5f;
  const float startY = static_cast<float>(padding_.top) +
                       (box.height - required.y - static_cast<float>(padding_.vertical())) *
                           static_cast<float>(alignment / 3) * 0.5f;

  for (int i = 0; i < count; ++i) {
    int column;
    int row;
    if (startAxis_ == GridAxis::Horizontal) {
      column = i % perMainAxis;
      row = i / perMainAxis;
    } else {
      column = i / perMainAxis;
      row = i % perMainAxis;
    }
    // Mirrors within the used cells: with 3 columns in use, column 0 becomes 2, so filling starts
    // from the right.
    if (cornerX == 1) column = usedX - 1 - column;
    if (cornerY == 1) row = usedY - 1 - row;
    RectTransform& r = *children[static_cast<size_t>(i)];
    const float left = startX + (cellSize_.x + spacing_.x) * static_cast<float>(column);
    const float top = startY + (cellSize_.y + spacing_.y) * static_cast<float>(row);
    r.Adopt();
    // Both anchors sit at the parent's top-left corner, so the size is exactly the cell's and the
    // position is an offset from that corner.
    r.anchorMin_ = Vector2(0, 1);
    r.anchorMax_ = Vector2(0, 1);
    r.sizeDelta_ = cellSize_;
    // The position is that of the pivot and y grows upwards here. With left 10, top 20, a cell of
    // 100 and a centred pivot it is (60, -70).
    r.anchoredPosition_ =
        Vector2(left + cellSize_.x * r.pivot_.x, -top - cellSize_.y * (1 - r.pivot_.y));
    // Runs after all the rectangle's fields are written, so the child is placed from a complete
    // set of values.
    r.PlaceTree();
  }
  busy_ = false;
  return true;
}

}  // namespace engine
