/*
 * Builds small UI trees in a test world and checks where the layout puts each element, in screen
 * pixels or in canvas units. The scale factor is tested first because it links the two: every
 * later expectation given in units is multiplied by it before being compared with world corners.
 * Most tests place elements through the UiWorld helpers, change something, run UpdateCanvasLayout
 * or a whole frame with Step, and read positions back; a few read straight after a setter, so
 * those setters must take effect without a pass. The last fixture rebuilds its whole screen for
 * each case, so that one change is seen on an otherwise settled layout.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "tests/ui/UiWorld.h"

namespace {

using namespace engine;

// Compares x and y alone, so z may hold anything. The tolerance is a thousandth of a pixel or
// unit, and `what` names the point in the failure message.
void ExpectNear(const Vector3& actual, Vector2 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

// ComputeScaleFactor is called on a bare Canvas, with no world or layout pass. The expected values
// rest on the canvas's default reference resolution being 1080 x 1920, which the test doesn't set.
TEST(CanvasScaler, ScalesFromTheReferenceResolution) {
  struct Case {
    float w, h, match;
    CanvasScaleMode mode;
    float expected;
  };
  // At 540 x 960 both ratios are 0.5, so the match value has no effect. At 2160 x 1920 the width
  // ratio is 2 and the height ratio 1; halfway between them is sqrt(2 * 1) = 1.41421, where a
  // plain average would give 1.5.
  const Case cases[] = {
      {540, 960, 0.5f, CanvasScaleMode::ScaleWithScreenSize, 0.5f},
      {1080, 1920, 0.0f, CanvasScaleMode::ScaleWithScreenSize, 1.0f},
      {1080, 2160, 0.0f, CanvasScaleMode::ScaleWithScreenSize, 1.0f},      // width decides
      {1080, 2160, 1.0f, CanvasScaleMode::ScaleWithScreenSize, 1.125f},    // height decides
      {2160, 1920, 0.5f, CanvasScaleMode::ScaleWithScreenSize, 1.41421f},  // geometric blend
      {999, 333, 0.5f, CanvasScaleMode::ConstantPixelSize, 2.0f},
  };
  // One canvas serves all rows, so each row has to set both the match and the mode. The constant
  // factor stays at 2 throughout; the ScaleWithScreenSize rows must ignore it, and the
  // ConstantPixelSize row must return it whatever the screen size.
  Canvas c;
  c.constantScaleFactor = 2;
  for (const Case& k : cases) {
    c.matchWidthOrHeight = k.match;
    c.uiScaleMode = k.mode;
    EXPECT_NEAR(c.ComputeScaleFactor(k.w, k.h), k.expected, 1e-4) << k.w << "x" << k.h;
  }
}

class LayoutTest : public ui_testing::UiWorld {};

TEST_F(LayoutTest, CanvasCoversTheScreenInPixels) {
  Canvas& c = MakeCanvas();
  EXPECT_FLOAT_EQ(c.scaleFactor(), 0.5f);
  // Corner 0 is the bottom left and corner 2 the top right, in world space, which for this canvas
  // is screen pixels. The canvas's own rect stays in canvas units: 540 / 0.5 = 1080 wide and 960 /
  // 0.5 = 1920 high.
  const auto corners = c.rectTransform().GetWorldCorners();
  ExpectNear(corners[0], {0, 0}, "bottom-left");
  ExpectNear(corners[2], {540, 960}, "top-right");
  EXPECT_EQ(c.rectTransform().rect().size(), Vector2(1080, 1920));
}

// Anchors, pivot, position and size place an element the same way at any screen size: the
// expected box is given in canvas units from the canvas's bottom-left corner, for a canvas
// of cw x ch units.
TEST_F(LayoutTest, AnchorsPlaceElementsAtTwoScreenSizes) {
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    // A function rather than a fixed box, because the canvas measures 1080 x 1920 units on the
    // first screen but about 1018.2 x 2036.5 on the second.
    std::function<Rect(float cw, float ch)> expected;
  };
  const std::vector<Case> cases = {
      {"top-right corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {-20, -30},
       {200, 100},
       [](float cw, float ch) {
         // The pivot is the element's own top-right corner, so the position gives the margins
         // directly: the right edge is at cw - 20 and the left at cw - 20 - 200; the top is at ch
         // - 30 and the bottom at ch - 30 - 100.
         return Rect{cw - 220, ch - 130, 200, 100};
       }},
      {"centre",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 100},
       {300, 80},
       [](float cw, float ch) {
         // The pivot is in the middle, so half the height comes off the raised centre: 100 - 80 /
         // 2 = 60 above the canvas's centre.
         return Rect{cw / 2 - 150, ch / 2 + 60, 300, 80};
       }},
      {"stretched with insets",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-40, -60},
       [](float cw, float ch) {
         // With the anchors apart, the size is added to the distance between them, so a negative
         // size insets the box. The centred pivot splits the 40 and 60 evenly, giving margins of
         // 20 and 30.
         return Rect{20, 30, cw - 40, ch - 60};
       }},
      {"bottom bar",
       {0, 0},
       {1, 0},
       {0.5f, 0},
       {0, 50},
       {-100, 200},
       [](float cw, float) {
         // The two axes follow different rules here: the anchors are apart in x, so -100 means 50
         // off each side, but they meet in y, so 200 is the height itself.
         return Rect{50, 50, cw - 100, 200};
       }},
      {"left edge, pivot on the left",
       {0, 0.5f},
       {0, 0.5f},
       {0, 0.5f},
       {30, -10},
       {120, 120},
       [](float, float ch) {
         // The pivot is halfway up the left edge, at ch / 2 - 10, and half of the height of 120
         // lies below it, hence ch / 2 - 70.
         return Rect{30, ch / 2 - 70, 120, 120};
       }},
  };
  Canvas& c = MakeCanvas();
  std::vector<RectTransform*> rects;
  // Built in the order of the cases, so rects[i] belongs to cases[i]. The child below hangs from
  // rects[2], the stretched element, so a row inserted before that one would give it another
  // parent.
  for (const Case& k : cases)
    rects.push_back(
        &MakeRect(k.name, c.transform(), k.anchorMin, k.anchorMax, k.pivot, k.position, k.size));
  // A child of the stretched element, hanging from its top edge.
  RectTransform& child = MakeRect("child", rects[2]->transform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1},
                                  {0, -10}, {100, 50});

  // The same elements are laid out at both sizes without being rebuilt, so the second round also
  // shows that a resize reaches existing elements and a nested child.
  for (Vector2 screen : {Vector2(540, 960), Vector2(1080, 2160)}) {
    Resize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    // Has to be read after Resize, since the canvas size in units is worked out from the new
    // factor.
    const float s = c.scaleFactor();
    const float cw = screen.x / s;
    const float ch = screen.y / s;
    for (size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(std::string(cases[i].name) + " at " + std::to_string(int(screen.x)) + "x" +
                   std::to_string(int(screen.y)));
      const Rect e = cases[i].expected(cw, ch);
      const auto corners = rects[i]->GetWorldCorners();
      // The canvas's bottom-left corner is the screen's origin, so scaling by s is all it takes to
      // turn units into pixels.
      ExpectNear(corners[0], e.min() * s, "bottom-left");
      ExpectNear(corners[2], e.max() * s, "top-right");
      EXPECT_NEAR(rects[i]->rect().width, e.width, 1e-3);
    }
    const auto corners = child.GetWorldCorners();
    // The child's top edge is 10 below the parent's top, and its bottom is 50 further down. On a
    // canvas of 1080 x 1920 the parent's top is at 30 + 1860 = 1890, so the child runs from 1830
    // to 1880 in y and from 490 to 590 in x, all halved in pixels.
    ExpectNear(corners[0], Vector2(20 + (cw - 40) / 2 - 50, 30 + (ch - 60) - 60) * s,
               "child bottom-left");
    ExpectNear(corners[2], Vector2(20 + (cw - 40) / 2 + 50, 30 + (ch - 60) - 10) * s,
               "child top-right");
  }
  // The last screen, 1080 x 2160, has a width ratio of 1 and a height ratio of 1.125, and
  // sqrt(1.125) = 1.06066.
  EXPECT_NEAR(c.scaleFactor(), 1.06066f, 1e-4);
}

// Insets cut bands off the parent's box before an element is anchored in it: what hangs from
// the top comes down by the top band, what hangs from the bottom rises by the bottom band, a
// centred element sits in the middle of what is left, and a stretched one covers only that. The
// anchored position is the element's own and stays; a tween's move is taken over as usual.
TEST_F(LayoutTest, InsetsKeepElementsClearOfTheBandsTheyCut) {
  Canvas& c = MakeCanvas();
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;  // canvas units from the bottom left, with insets 132 at the top, 100 below
  };
  // The bands leave the heights from 100 to 1788. The top bar's upper edge is at 1788 - 60 = 1728
  // and its lower at 1558. The centred panel starts from the middle of what is left, 944, goes
  // down 100 and then half its height, to 244.
  const std::vector<Case> cases = {
      {"top bar",
       {0, 1},
       {1, 1},
       {0.5f, 1},
       {0, -60},
       {0, 170},
       {0, 1920 - 132 - 60 - 170, 1080, 170}},
      {"bottom row", {0, 0}, {1, 0}, {0.5f, 0}, {0, 70}, {0, 230}, {0, 100 + 70, 1080, 230}},
      {"centred panel",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, -100},
       {800, 1200},
       {140, 100 + (1920 - 232) / 2.0f - 100 - 600, 800, 1200}},
      {"whole screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 100, 1080, 1920 - 232}},
  };
  std::vector<RectTransform*> rects;
  // The order matters again: rects[0] is the bar moved later, and rects[3], the whole-screen
  // element, is the parent of the child made next.
  for (const Case& k : cases)
    rects.push_back(
        &MakeRect(k.name, c.transform(), k.anchorMin, k.anchorMax, k.pivot, k.position, k.size));
  const Vector2 childAt = Vector2(0, -10);
  RectTransform& child =
      MakeRect("child", rects[3]->transform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, childAt, {100, 50});
  // The first argument is the top band and the second the bottom one, in canvas units. The child
  // isn't in the list, so it moves through its parent alone.
  for (RectTransform* r : rects) r->SetInsets(132, 100);
  UpdateCanvasLayout(*engine);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const auto corners = rects[i]->GetWorldCorners();
    ExpectNear(corners[0], cases[i].expected.min() * 0.5f, "bottom-left");
    ExpectNear(corners[2], cases[i].expected.max() * 0.5f, "top-right");
    // Compared exactly: the insets shift the box the anchors refer to and must not be written into
    // the stored position.
    EXPECT_EQ(rects[i]->anchoredPosition(), cases[i].position);
  }
  // What hangs below a kept-clear element follows it; the child's own insets are none.
  ExpectNear(child.GetWorldCorners()[2], Vector2(590, 1920 - 132 - 10) * 0.5f, "child top-right");
  EXPECT_EQ(child.insetTop(), 0);

  // A move made on the transform is kept, measured from the inset box.
  RectTransform& bar = *rects[0];
  // The transform is in pixels, so moving down 20 at a scale of 0.5 is 40 canvas units, and the
  // anchored y goes from -60 to -100. Had the inset been counted as part of the move, the result
  // would be off by 132.
  bar.transform().SetPosition(bar.transform().position() + Vector3(0, -20, 0));
  UpdateCanvasLayout(*engine);
  EXPECT_NEAR(bar.anchoredPosition().y, -60 - 40, 1e-3);
  // Taking the insets away puts everything back where the anchors alone say.
  for (RectTransform* r : rects) r->SetInsets(0, 0);
  // The bar has been moved by now, so the two rows checked here are ones whose own position never
  // changed.
  UpdateCanvasLayout(*engine);
  ExpectNear(rects[1]->GetWorldCorners()[0], Vector2(0, 70) * 0.5f, "bottom row, no insets");
  ExpectNear(rects[3]->GetWorldCorners()[2], Vector2(1080, 1920) * 0.5f, "whole screen, no insets");
}

TEST_F(LayoutTest, MovingTheTransformMovesTheElement) {
  Canvas& c = MakeCanvas();
  RectTransform& r = MakeBox("Coin", c.transform(), {0, 0}, {50, 50});
  // A tween flies it in screen pixels; the layout keeps it where it was put.
  r.transform().SetPosition({100, 200, 0});
  // The pass has to adopt the moved transform, not put it back at the anchored position of (0, 0)
  // that it was made with.
  UpdateCanvasLayout(*engine);
  EXPECT_EQ(r.transform().position(), Vector3(100, 200, 0));
  // The box is anchored at the canvas's centre, pixel (270, 480), so the new offset is (-170,
  // -280) pixels, or (-340, -560) units.
  EXPECT_NEAR(r.anchoredPosition().x, (100 - 270) / 0.5f, 1e-3);
  EXPECT_NEAR(r.anchoredPosition().y, (200 - 480) / 0.5f, 1e-3);
  // It keeps its offset from its anchor when the screen changes.
  Resize(1080, 1920);
  // At this size the scale is 1, so the same offset in units is now twice as many pixels: 540 -
  // 340 = 200 and 960 - 560 = 400.
  EXPECT_NEAR(r.transform().position().x, 540 + (100 - 270) / 0.5f, 1e-3);
  EXPECT_NEAR(r.transform().position().y, 960 + (200 - 480) / 0.5f, 1e-3);
}

TEST_F(LayoutTest, ReparentingKeepsTheWorldPlaceOrTheAnchoredPositionAsAsked) {
  Canvas& c = MakeCanvas();
  RectTransform& left =
      MakeRect("Left", c.transform(), {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {300, 0});
  RectTransform& right =
      MakeRect("Right", c.transform(), {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {300, 0});
  RectTransform& item = MakeBox("Item", left.transform(), {10, 20}, {80, 80});
  const Vector3 before = item.transform().position();

  // With true the world place is kept, so the anchored position has to be worked out afresh
  // against the right column: x becomes 160 - 930 = -770 units.
  item.transform().SetParent(&right.transform(), true);
  UpdateCanvasLayout(*engine);
  EXPECT_NEAR(item.transform().position().x, before.x, 1e-3);
  EXPECT_NEAR(item.transform().position().y, before.y, 1e-3);

  // Undoes that change while the item is still under the right column. The move back passes false,
  // which keeps the anchored position instead, so (10, 20) lands it on its first place under the
  // left column.
  item.SetAnchoredPosition({10, 20});
  item.transform().SetParent(&left.transform(), false);
  UpdateCanvasLayout(*engine);
  EXPECT_EQ(item.anchoredPosition(), Vector2(10, 20));
  ExpectNear(item.transform().position(), before, "back in its old place");
}

TEST_F(LayoutTest, SizesAndOffsetsFollowTheAnchors) {
  Canvas& c = MakeCanvas();
  RectTransform& r = MakeRect("Bar", c.transform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 100});
  EXPECT_FLOAT_EQ(r.rect().width, 1080);
  // Asks for a final width, from which the size delta follows as the width less the anchor span:
  // 500 - 1080 = -580.
  r.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
  EXPECT_FLOAT_EQ(r.rect().width, 500);
  EXPECT_FLOAT_EQ(r.sizeDelta().x, -580);

  // Each offset runs from its own anchor to the matching corner. In x the anchors are the canvas's
  // two sides, leaving 1080 - 40 - 60 = 980; in y both are at the bottom, so the height is 90 - 10
  // = 80.
  r.SetOffsetMin({40, 10});
  r.SetOffsetMax({-60, 90});
  EXPECT_FLOAT_EQ(r.rect().width, 1080 - 100);
  EXPECT_FLOAT_EQ(r.rect().height, 80);
  const auto corners = r.GetWorldCorners();
  ExpectNear(corners[0], Vector2(40, 10) * 0.5f, "bottom-left");
  ExpectNear(corners[2], Vector2(1080 - 60, 90) * 0.5f, "top-right");
}

TEST_F(LayoutTest, CornersFollowScaleAndRotation) {
  Canvas& c = MakeCanvas();
  RectTransform& panel = MakeBox("Panel", c.transform(), {0, 0}, {200, 100});
  RectTransform& button = MakeBox("Button", panel.transform(), {0, 0}, {100, 40});
  // The panel's scale of 2 cancels the canvas's 0.5, so the 100 x 40 button covers just as many
  // pixels, 50 and 20 either side of the centre. No layout pass runs here: the corners must come
  // from the current transforms.
  panel.transform().SetLocalScale({2, 2, 2});  // a pop-in tween at its peak
  auto corners = button.GetWorldCorners();
  ExpectNear(corners[0], {270 - 50, 480 - 20}, "scaled bottom-left");
  ExpectNear(corners[2], {270 + 50, 480 + 20}, "scaled top-right");
  panel.transform().SetLocalScale({1, 1, 1});
  button.transform().SetLocalEulerAngles({0, 0, 90});
  corners = button.GetWorldCorners();
  // After a quarter turn a corner's index no longer tells its side on screen, so the extremes are
  // taken over all four. At a scale of 0.5 the button is 50 x 20 pixels, and turned it reaches 10
  // sideways and 25 upwards.
  const float minX = std::min({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
  const float maxY = std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
  EXPECT_NEAR(minX, 270 - 10, 1e-3);
  EXPECT_NEAR(maxY, 480 + 25, 1e-3);
}

// Grid cells are checked by their top-left corner, measured from the grid's top-left corner
// in canvas units: a box of 460 x 250, cells of 100, spacing 10, padding 5.
class GridLayoutTest : public ui_testing::UiWorld {
 protected:
  // The child must sit directly under the grid, unturned and unscaled, because its rect is simply
  // added to its local position. The y axis is flipped so that distances grow downwards. With
  // centred pivots, a cell at local (-175, 70) gives -175 - 50 + 230 = 5 and 125 - (70 + 50) = 5.
  Vector2 TopLeftOf(const RectTransform& child, const RectTransform& grid) {
    const Rect p = grid.rect();
    const Rect r = child.rect();
    const Vector3 at = child.transform().localPosition();
    return {at.x + r.xMin() - p.xMin(), p.yMax() - (at.y + r.yMax())};
  }
};

TEST_F(GridLayoutTest, PlacesCellsFromTheStartCorner) {
  struct Case {
    const char* name;
    GridCorner corner;
    GridAxis axis;
    GridConstraint constraint;
    int constraintCount;
    TextAnchor alignment;
    int children;
    int inactive;  // a child switched off, or -1
    // Pairs of a child's index and its top-left corner. A few telling cells are listed per case,
    // not all of them.
    std::vector<std::pair<int, Vector2>> expected;
  };
  // Inside the padding there are 450 x 240 units: four cells take 430 across and two take 210
  // down. Centring uses the cells really in use: three columns take 320, so half of the 130 left
  // over plus the padding gives x = 70. Two rows start at 15 + 5 = 20, a single one at 70 + 5 =
  // 75. The start corner changes the filling order but not the block's place, so with upper-left
  // alignment the first cell from the bottom right is at (335, 115).
  const std::vector<Case> cases = {
      {"rows from the top left",
       GridCorner::UpperLeft,
       GridAxis::Horizontal,
       GridConstraint::Flexible,
       0,
       TextAnchor::UpperLeft,
       6,
       -1,
       {{0, {5, 5}}, {3, {335, 5}}, {4, {5, 115}}, {5, {115, 115}}}},
      {"from the bottom right",
       GridCorner::LowerRight,
       GridAxis::Horizontal,
       GridConstraint::Flexible,
       0,
       TextAnchor::UpperLeft,
       6,
       -1,
       {{0, {335, 115}}, {3, {5, 115}}, {5, {225, 5}}}},
      {"columns first",
       GridCorner::UpperLeft,
       GridAxis::Vertical,
       GridConstraint::Flexible,
       0,
       TextAnchor::UpperLeft,
       6,
       -1,
       {{1, {5, 115}}, {2, {115, 5}}, {5, {225, 115}}}},
      {"three columns, centred",
       GridCorner::UpperLeft,
       GridAxis::Horizontal,
       GridConstraint::FixedColumnCount,
       3,
       TextAnchor::MiddleCenter,
       4,
       -1,
       {{0, {70, 20}}, {2, {290, 20}}, {3, {70, 130}}}},
      {"one short row, centred",
       GridCorner::UpperLeft,
       GridAxis::Horizontal,
       GridConstraint::Flexible,
       0,
       TextAnchor::MiddleCenter,
       3,
       -1,
       {{0, {70, 75}}, {2, {290, 75}}}},
      {"a switched-off child leaves no gap",
       GridCorner::UpperLeft,
       GridAxis::Horizontal,
       GridConstraint::Flexible,
       0,
       TextAnchor::UpperLeft,
       6,
       1,
       {{0, {5, 5}}, {2, {115, 5}}, {5, {5, 115}}}},
  };
  Canvas& c = MakeCanvas();
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case gets its own panel on the shared canvas. The panels overlap, which doesn't matter
    // because cells are measured against their own grid.
    RectTransform& panel = MakeBox("Grid" + std::to_string(n++), c.transform(), {0, 0}, {460, 250});
    GridLayoutGroup& grid = panel.gameObject().AddComponent<GridLayoutGroup>();
    grid.SetCellSize({100, 100});
    grid.SetSpacing({10, 10});
    grid.SetPadding({5, 5, 5, 5});
    grid.SetStartCorner(k.corner);
    grid.SetStartAxis(k.axis);
    grid.SetConstraint(k.constraint);
    grid.SetConstraintCount(k.constraintCount);
    grid.SetChildAlignment(k.alignment);
    std::vector<RectTransform*> children;
    // The cells start far away and one unit in size, so a cell that the grid neither moved nor
    // sized can't pass by chance.
    for (int i = 0; i < k.children; ++i)
      children.push_back(
          &MakeBox("Cell" + std::to_string(i), panel.transform(), {999, 999}, {1, 1}));
    // Switched off before the first pass. The other cells keep their index in `children`, though
    // their slots move up: with child 1 off, child 2 takes the second slot.
    if (k.inactive >= 0) children[static_cast<size_t>(k.inactive)]->gameObject().SetActive(false);
    UpdateCanvasLayout(*engine);
    for (const auto& [index, at] : k.expected) {
      const RectTransform& child = *children[static_cast<size_t>(index)];
      const Vector2 got = TopLeftOf(child, panel);
      EXPECT_NEAR(got.x, at.x, 1e-3) << "cell " << index;
      EXPECT_NEAR(got.y, at.y, 1e-3) << "cell " << index;
      EXPECT_EQ(child.rect().size(), Vector2(100, 100));
    }
  }
}

TEST_F(GridLayoutTest, ChangingTheSpacingMovesTheCellsAtOnce) {
  Canvas& c = MakeCanvas();
  RectTransform& panel = MakeBox("Panel", c.transform(), {0, 0}, {700, 160});
  GridLayoutGroup& grid = panel.gameObject().AddComponent<GridLayoutGroup>();
  grid.SetCellSize({140, 140});
  grid.SetChildAlignment(TextAnchor::MiddleCenter);
  RectTransform& a = MakeBox("A", panel.transform(), {0, 0}, {1, 1});
  RectTransform& b = MakeBox("B", panel.transform(), {0, 0}, {1, 1});
  // The spawner panel's rule for three kinds or fewer: (w - 140 n - 40) / n.
  const float w = panel.rect().width;
  // For a width of 700 the spacing is (700 - 280 - 40) / 2 = 190, so the cells are 330 apart. No
  // layout pass is run before reading them, which is what "at once" in the test's name stands for.
  grid.SetSpacing({(w - 140 * 2 - 40) / 2, 0});
  EXPECT_NEAR(TopLeftOf(b, panel).x - TopLeftOf(a, panel).x, 140 + (w - 320) / 2, 1e-3);
  // A button made later under the grid takes its cell when it is created.
  RectTransform& late = Make("C", &panel.transform()).AddComponent<RectTransform>();
  // No size was given to the new element, so 140 x 140 can come only from the grid. The next two
  // checks ask merely that it doesn't share a slot with A or B.
  EXPECT_EQ(late.rect().size(), Vector2(140, 140));
  EXPECT_NE(TopLeftOf(late, panel), TopLeftOf(a, panel));
  EXPECT_NE(TopLeftOf(late, panel), TopLeftOf(b, panel));
}

}  // namespace

// The layout pass only visits what changed; each kind of change must still reach it. Every
// case builds a fresh screen, runs a frame, makes one change as the game would, runs one more
// frame and looks at the result.
class LayoutChangeTest : public ui_testing::UiWorld {
 protected:
  // Borrowed pointers into the world that Build() boots. They belong to that one build, so each
  // case has to use the Screen it was handed.
  struct Screen {
    Canvas* canvas;
    RectTransform* left;   // a column on the left, 300 wide
    RectTransform* right;  // one on the right
    RectTransform* item;   // 80 x 80, 10 right and 20 up from the left column's centre
    RectTransform* bar;    // stretched along the bottom of the left column
    RectTransform* grid;   // three cells of 100 in a row
    std::vector<RectTransform*> cells;
    CanvasGroup* group;
    Button* button;
    Image* face;
  };
  Screen Build() {
    // A new world for every case keeps one change from hiding or causing another. The fixture's
    // `canvas` pointer is cleared below because it would otherwise still refer to the previous
    // world.
    Boot(Options());
    InstallUi(*engine);
    canvas = nullptr;
    Screen s{};
    s.canvas = &MakeCanvas();
    Transform& root = s.canvas->transform();
    s.left = &MakeRect("Left", root, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {300, 0});
    s.right = &MakeRect("Right", root, {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {300, 0});
    s.item = &MakeBox("Item", s.left->transform(), {10, 20}, {80, 80});
    s.bar = &MakeRect("Bar", s.left->transform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 50});
    s.grid = &MakeBox("Grid", root, {0, 500}, {330, 100});
    // The cells fill the row from the left without gaps: the grid's left edge is at 540 - 165 =
    // 375 units, so the first centre is at 425, or 212.5 pixels. A fourth cell would need 400 of
    // the 330 units.
    s.grid->gameObject().AddComponent<GridLayoutGroup>().SetCellSize({100, 100});
    for (const char* name : {"A", "B", "C"})
      s.cells.push_back(&MakeBox(name, s.grid->transform(), {0, 0}, {1, 1}));
    RectTransform& panel = MakeBox("Panel", root, {0, -500}, {400, 400});
    // The group sits on the panel, not on the button, so its state has to reach the button from a
    // parent. The tint of the button's image shows whether it did.
    s.group = &panel.gameObject().AddComponent<CanvasGroup>();
    RectTransform& button = MakeBox("Play", panel.transform(), {0, 0}, {200, 100});
    s.face = &button.gameObject().AddComponent<Image>();
    s.button = &button.gameObject().AddComponent<Button>();
    // Settles the layout first, so whatever a case sees afterwards comes from its own change.
    Step();
    return s;
  }
  // The centre of the grid's n-th slot, in screen pixels.
  static Vector2 Slot(int n) { return {212.5f + 50.0f * static_cast<float>(n), 730}; }
};

TEST_F(LayoutChangeTest, EveryKindOfChangeIsLaidOutByTheNextFrame) {
  struct Case {
    const char* name;
    std::function<void(Screen&)> change;
    std::function<void(Screen&)> check;
  };
  // Screen pixels: the canvas shows 1080 x 1920 units at half size in a 540 x 960 window.
  const Case cases[] = {
      {"the screen size",
       [this](Screen&) {
         // Written straight to the engine's fields, without the Resize helper, so the frame itself
         // has to notice the new size.
         engine->screenWidth = 1080;
         engine->screenHeight = 1920;
       },
       [](Screen& s) {
         ExpectNear(s.item->transform().position(), {150 + 10, 960 + 20}, "item");
         ExpectNear(s.right->transform().position(), {1080, 960}, "right column");
       }},
      {"the scaler's settings",
       [](Screen& s) {
         // The reference now equals the window, so the canvas is 540 x 960 units at a scale of 1,
         // and the left column's middle is 480 high, not 960.
         s.canvas->referenceResolution = {540, 960};
       },
       [](Screen& s) {
         EXPECT_FLOAT_EQ(s.canvas->scaleFactor(), 1);
         ExpectNear(s.item->transform().position(), {150 + 10, 480 + 20}, "item");
       }},
      {"a scale above the canvas",
       [this](Screen& s) {
         // The canvas must make up for what is above it: under a holder of scale 2 its world scale
         // has to stay 0.5, and the item must stay on the same pixels.
         Transform& holder = Make("Holder").transform();
         holder.SetLocalScale({2, 2, 2});
         s.canvas->transform().SetParent(&holder, false);
       },
       [](Screen& s) {
         EXPECT_NEAR(s.canvas->transform().lossyScale().x, 0.5f, 1e-6);
         ExpectNear(s.item->transform().position(), {(150 + 10) * 0.5f, (960 + 20) * 0.5f}, "item");
       }},
      {"a size",
       [](Screen& s) {
         // The left column's anchors meet in x, so 500 is its width. The check reads the bar, a
         // stretched child that nothing touched directly.
         s.left->SetSizeDelta({500, 0});
       },
       [](Screen& s) { EXPECT_FLOAT_EQ(s.bar->rect().width, 500); }},
      {"an anchor",
       [](Screen& s) {
         // The lower anchor moves from the column's centre to its corner, so the anchors are now
         // 150 apart in x, and the unchanged size of 80 is added to that.
         s.item->SetAnchorMin({0, 0});
       },
       [](Screen& s) { EXPECT_FLOAT_EQ(s.item->rect().width, 80 + 150); }},
      {"a pivot",
       [](Screen& s) {
         // The anchored position stays as it is and now places the bottom-left corner, so the
         // transform doesn't move and the box extends up and right from it.
         s.item->SetPivot({0, 0});
       },
       [](Screen& s) {
         ExpectNear(s.item->transform().position(), {(150 + 10) * 0.5f, (960 + 20) * 0.5f},
                    "corner at the old centre");
       }},
      {"a new parent",
       [](Screen& s) { s.item->transform().SetParent(&s.right->transform(), false); },
       [](Screen& s) {
         // The item keeps its offset of (10, 20), now from the right column's centre at 1080 - 150
         // = 930 units.
         ExpectNear(s.item->transform().position(), {(1080 - 150 + 10) * 0.5f, (960 + 20) * 0.5f},
                    "item");
       }},
      {"a cell switched off", [](Screen& s) { s.cells[0]->gameObject().SetActive(false); },
       [](Screen& s) { ExpectNear(s.cells[1]->transform().position(), Slot(0), "cell"); }},
      {"a cell switched on again",
       [this](Screen& s) {
         s.cells[0]->gameObject().SetActive(false);
         // The frame in between lets the grid close the gap. Without it the two switches would
         // cancel out before any layout saw them.
         Step();
         s.cells[0]->gameObject().SetActive(true);
       },
       [](Screen& s) { ExpectNear(s.cells[1]->transform().position(), Slot(1), "cell"); }},
      {"cells in another order", [](Screen& s) { s.cells[2]->transform().SetAsFirstSibling(); },
       [](Screen& s) {
         // The order is now C, A, B, so B ends up in the last slot.
         ExpectNear(s.cells[2]->transform().position(), Slot(0), "cell");
         ExpectNear(s.cells[1]->transform().position(), Slot(2), "cell");
       }},
      {"a cell moved by someone else",
       [](Screen& s) {
         // Unlike a free element, whose move is kept, a cell belongs to its grid and must be back
         // in its slot after the next frame.
         s.cells[0]->transform().Translate({40, 40, 0});
       },
       [](Screen& s) { ExpectNear(s.cells[0]->transform().position(), Slot(0), "cell"); }},
      {"a new cell",
       [this](Screen& s) {
         // The new cell goes to the front after it has been added, so A has to make room and move
         // on to the second slot.
         Make("D", &s.grid->transform())
             .AddComponent<RectTransform>()
             .transform()
             .SetAsFirstSibling();
       },
       [](Screen& s) { ExpectNear(s.cells[0]->transform().position(), Slot(1), "cell"); }},
      {"a group that stops presses", [](Screen& s) { s.group->SetInteractable(false); },
       [](Screen& s) { EXPECT_EQ(s.face->tint(), s.button->disabledColor); }},
      {"that group switched off",
       [this](Screen& s) {
         s.group->SetInteractable(false);
         // This frame gives the button its disabled tint. Without it the face might never have
         // left the normal colour, and the check would prove nothing.
         Step();
         s.group->SetEnabled(false);
       },
       [](Screen& s) { EXPECT_EQ(s.face->tint(), s.button->normalColor); }},
      {"that group destroyed",
       [this](Screen& s) {
         s.group->SetInteractable(false);
         Step();
         // The button must recover although the group no longer exists to report a change, so the
         // removal itself has to count as one.
         engine->Destroy(*s.group);
       },
       [](Screen& s) { EXPECT_EQ(s.face->tint(), s.button->normalColor); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Screen s = Build();
    k.change(s);
    // Exactly one frame: a change that needs two to show up fails its case.
    Step();
    k.check(s);
  }
}
