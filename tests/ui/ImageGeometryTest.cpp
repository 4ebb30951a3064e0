#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/ImageGeometry.h"

namespace {

using namespace engine;

struct Bounds {
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};
Bounds BoundsOf(const std::vector<UiVertex>& v) {
  Bounds b;
  for (const auto& p : v) {
    b.minX = std::min(b.minX, p.position.x);
    b.minY = std::min(b.minY, p.position.y);
    b.maxX = std::max(b.maxX, p.position.x);
    b.maxY = std::max(b.maxY, p.position.y);
  }
  return b;
}

// The uv of each vertex must be its place in the box (a fill reveals the picture, it does not
// squeeze it): u = x, v = 1 - y for the unit box.
void ExpectUnsqueezed(const std::vector<UiVertex>& v) {
  for (const auto& p : v) {
    EXPECT_NEAR(p.uv.x, p.position.x, 1e-5);
    EXPECT_NEAR(p.uv.y, 1 - p.position.y, 1e-5);
  }
}

TEST(ImageGeometry, FillUncoversTheRightPart) {
  struct Case {
    const char* name;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float area;
    Bounds bounds;
  };
  const std::vector<Case> cases = {
      {"horizontal from the left", FillMethod::Horizontal, 0, true, 0.3f, 0.3f, {0, 0, 0.3f, 1}},
      {"horizontal from the right", FillMethod::Horizontal, 1, true, 0.3f, 0.3f, {0.7f, 0, 1, 1}},
      {"vertical from the bottom", FillMethod::Vertical, 0, true, 0.25f, 0.25f, {0, 0, 1, 0.25f}},
      {"vertical from the top", FillMethod::Vertical, 1, true, 0.25f, 0.25f, {0, 0.75f, 1, 1}},
      {"empty", FillMethod::Horizontal, 0, true, 0, 0, {}},
      {"over full is full", FillMethod::Vertical, 0, true, 1.5f, 1, {0, 0, 1, 1}},
      // Radial: clockwise from the bottom, an eighth reaches the bottom-left corner and a
      // quarter covers the bottom-left quadrant.
      {"radial eighth", FillMethod::Radial360, 0, true, 0.125f, 0.125f, {0, 0, 0.5f, 0.5f}},
      {"radial quarter", FillMethod::Radial360, 0, true, 0.25f, 0.25f, {0, 0, 0.5f, 0.5f}},
      {"radial quarter anticlockwise",
       FillMethod::Radial360,
       0,
       false,
       0.25f,
       0.25f,
       {0.5f, 0, 1, 0.5f}},
      {"radial quarter from the top",
       FillMethod::Radial360,
       2,
       true,
       0.25f,
       0.25f,
       {0.5f, 0.5f, 1, 1}},
      {"radial half from the left", FillMethod::Radial360, 3, true, 0.5f, 0.5f, {0, 0.5f, 1, 1}},
      {"radial three quarters", FillMethod::Radial360, 0, true, 0.75f, 0.75f, {0, 0, 1, 1}},
      {"radial full", FillMethod::Radial360, 1, true, 1, 1, {0, 0, 1, 1}},
  };
  const Rect unit{0, 0, 1, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<UiVertex> v;
    ImageGeometry::Filled(unit, c.method, c.origin, c.clockwise, c.amount, v);
    EXPECT_NEAR(ImageGeometry::Area(v), c.area, 1e-4);
    if (c.area == 0) {
      EXPECT_TRUE(v.empty());
      continue;
    }
    const Bounds b = BoundsOf(v);
    EXPECT_NEAR(b.minX, c.bounds.minX, 1e-4);
    EXPECT_NEAR(b.minY, c.bounds.minY, 1e-4);
    EXPECT_NEAR(b.maxX, c.bounds.maxX, 1e-4);
    EXPECT_NEAR(b.maxY, c.bounds.maxY, 1e-4);
    ExpectUnsqueezed(v);
  }
}

TEST(ImageGeometry, RadialFillGrowsSteadily) {
  float last = 0;
  for (int i = 1; i <= 100; ++i) {
    std::vector<UiVertex> v;
    ImageGeometry::Filled({0, 0, 1, 1}, FillMethod::Radial360, 0, true, static_cast<float>(i) / 100,
                          v);
    const float area = ImageGeometry::Area(v);
    EXPECT_GT(area, last) << "at " << i;
    EXPECT_NEAR(area, static_cast<float>(i) / 100, 0.03f) << "at " << i;
    last = area;
  }
}

TEST(ImageGeometry, SlicedCornersKeepTheirSize) {
  // A 300 x 100 box with 40-unit corners from a picture whose border is a quarter of it.
  std::vector<UiVertex> v;
  ImageGeometry::Sliced({10, 20, 300, 100}, {40, 40, 40, 40}, {0.25f, 0.25f, 0.25f, 0.25f}, true,
                        v);
  ASSERT_EQ(v.size(), 9u * 6u);
  EXPECT_NEAR(ImageGeometry::Area(v), 300 * 100, 1e-2);
  // The bottom-left piece: 40 x 40 at the corner, showing the picture's bottom-left quarter.
  const Bounds corner = BoundsOf({v.begin(), v.begin() + 6});
  EXPECT_FLOAT_EQ(corner.minX, 10);
  EXPECT_FLOAT_EQ(corner.maxX, 50);
  EXPECT_FLOAT_EQ(corner.minY, 20);
  EXPECT_FLOAT_EQ(corner.maxY, 60);
  for (int i = 0; i < 6; ++i) {
    EXPECT_LE(v[static_cast<size_t>(i)].uv.x, 0.25f + 1e-6f);
    EXPECT_GE(v[static_cast<size_t>(i)].uv.y, 0.75f - 1e-6f);
  }
  // The centre piece spans the rest and the picture's middle half.
  const Bounds centre = BoundsOf({v.begin() + 24, v.begin() + 30});
  EXPECT_FLOAT_EQ(centre.minX, 50);
  EXPECT_FLOAT_EQ(centre.maxX, 270);
  EXPECT_FLOAT_EQ(centre.minY, 60);
  EXPECT_FLOAT_EQ(centre.maxY, 80);

  // Without the centre, the ring stays.
  std::vector<UiVertex> ring;
  ImageGeometry::Sliced({0, 0, 300, 100}, {40, 40, 40, 40}, {0.25f, 0.25f, 0.25f, 0.25f}, false,
                        ring);
  EXPECT_EQ(ring.size(), 8u * 6u);
  EXPECT_NEAR(ImageGeometry::Area(ring), 300 * 100 - 220 * 20, 1e-2);
}

TEST(ImageGeometry, SlicedBordersShrinkInABoxSmallerThanThem) {
  std::vector<UiVertex> v;
  ImageGeometry::Sliced({0, 0, 60, 200}, {40, 40, 40, 40}, {0.25f, 0.25f, 0.25f, 0.25f}, true, v);
  const Bounds corner = BoundsOf({v.begin(), v.begin() + 6});
  EXPECT_FLOAT_EQ(corner.maxX, 30);  // both sides halved to fit
  EXPECT_FLOAT_EQ(corner.maxY, 40);  // the height had room
  EXPECT_NEAR(ImageGeometry::Area(v), 60 * 200, 1e-2);
}

TEST(ImageGeometry, PreservedAspectFitsInside) {
  const Rect wide = ImageGeometry::FitAspect({0, 0, 400, 100}, 1);
  EXPECT_EQ(wide, (Rect{150, 0, 100, 100}));
  const Rect tall = ImageGeometry::FitAspect({0, 0, 100, 400}, 2);
  EXPECT_EQ(tall, (Rect{0, 175, 100, 50}));
}

}  // namespace
