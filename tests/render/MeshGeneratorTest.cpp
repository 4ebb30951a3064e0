/*
 * Builds meshes through MeshGenerator and MeshLibrary and judges them by their geometry: counts,
 * bounds, winding, closure and normals. One parameterised test puts every shape in the table
 * through the same checks, leaning on two helpers, one that welds vertices and pairs up edges and
 * one that compares winding with normals. The remaining tests cover what a table row cannot
 * express, such as flat shading, triangulation of a concave outline, corner smoothing and error
 * texts. The last two turn to the library, first its name syntax and then the coarser spheres it
 * attaches to a fine one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/MeshGenerator.h"
#include "platform/render/MeshLibrary.h"

using engine::Mesh;
using engine::MeshGenerator;
using engine::Vector2;
using engine::Vector3;

namespace {

// Number of uses of each edge once vertices at the same place are welded; a closed surface
// uses every edge exactly twice, once in each direction.
std::map<std::pair<int, int>, int> DirectedEdges(const Mesh& m) {
  // Generators repeat a vertex where normals or uvs differ, so raw indices would show holes along
  // each seam. Rounding to a grid of 0.0001 gives such copies one key: x = 0.50001 and x = 0.5
  // both become 5000.
  std::map<std::tuple<long, long, long>, int> weld;
  std::vector<int> id(m.vertices.size());
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    const Vector3 v = m.vertices[i] * 1e4f;
    const auto key = std::make_tuple(std::lround(v.x), std::lround(v.y), std::lround(v.z));
    // The size is read before the insertion, so new places are numbered 0, 1, 2 and so on; a place
    // already known keeps its first number because emplace leaves an existing entry alone.
    id[i] = weld.emplace(key, static_cast<int>(weld.size())).first->second;
  }
  std::map<std::pair<int, int>, int> edges;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    for (int k = 0; k < 3; ++k) {
      // The modulo closes the triangle: k = 0, 1, 2 gives the edges 0-1, 1-2 and 2-0, so the
      // direction of each edge follows the winding.
      const int a = id[m.indices[t + k]], b = id[m.indices[t + (k + 1) % 3]];
      ++edges[{a, b}];
    }
  }
  return edges;
}

// Works on directed edges, so it catches flipped neighbours as well as holes: two triangles that
// wind differently run along their common edge in the same direction and give it a count of 2. The
// fatal asserts leave this helper only; the calling test carries on.
void ExpectClosed(const Mesh& m, const std::string& what) {
  const auto edges = DirectedEdges(m);
  for (const auto& [edge, uses] : edges) {
    const auto reverse = edges.find({edge.second, edge.first});
    ASSERT_EQ(uses, 1) << what << ": an edge is used twice the same way";
    ASSERT_NE(reverse, edges.end()) << what << ": an edge has no opposite (a hole)";
  }
}

// Every triangle faces the way its normals point (clockwise seen from there, left-handed).
void ExpectFacingItsNormals(const Mesh& m, const std::string& what) {
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
    // With the corners (0,0,0), (0,1,0), (1,0,0), clockwise when seen from negative z, the product
    // is (0,0,-1), which points at that viewer.
    const Vector3 cross = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    const Vector3 n = m.normals[a] + m.normals[b] + m.normals[c];
    // Summing the three corner normals allows for smooth shading, where no single one need match
    // the face. The strict comparison also rejects a triangle without area, whose cross product is
    // zero.
    ASSERT_GT(glm::dot(cross, n), 0) << what << ": triangle " << t / 3 << " faces away";
  }
}

struct GeneratorCase {
  std::string name;
  std::function<Mesh()> make;
  size_t vertices;  // 0: not checked
  // Zero skips this check as well; otherwise the mesh must have three indices for each triangle
  // counted here.
  size_t triangles;
  Vector3 boundsMin;
  Vector3 boundsMax;
  // False for an open surface such as the quad, whose border edges have no opposite.
  bool closed;
};

class MeshGeneratorCases : public ::testing::TestWithParam<GeneratorCase> {};

TEST_P(MeshGeneratorCases, CountsNormalsBoundsWindingAndClosure) {
  const GeneratorCase& c = GetParam();
  const Mesh m = c.make();
  if (c.vertices) {
    EXPECT_EQ(m.vertices.size(), c.vertices);
  }
  if (c.triangles) {
    EXPECT_EQ(m.indices.size(), c.triangles * 3);
  }
  // These checks are fatal because the winding helper later uses one index for both positions and
  // normals, without testing its range. The sizes, and then the indices, must be known to be good
  // before it runs.
  ASSERT_EQ(m.normals.size(), m.vertices.size());
  ASSERT_EQ(m.uv.size(), m.vertices.size());
  for (const Vector3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
  for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
  const Vector3 lo = m.BoundsMin(), hi = m.BoundsMax();
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(lo[k], c.boundsMin[k], 1e-3f) << "axis " << k;
    EXPECT_NEAR(hi[k], c.boundsMax[k], 1e-3f) << "axis " << k;
  }
  ExpectFacingItsNormals(m, c.name);
  if (c.closed) ExpectClosed(m, c.name);
}

const std::vector<Vector2> kCup = {{-1, 0},      {1, 0},        {1, 2},     {0.8f, 2},
                                   {0.8f, 0.2f}, {-0.8f, 0.2f}, {-0.8f, 2}, {-1, 2}};

// The counts are left as sums to show their origin. The 16 x 8 sphere has 17 columns, one repeated
// at the seam, by 9 rows; its 8 bands of 32 triangles lose 16 at each pole, leaving 224. Two
// subdivisions of an icosahedron give 20 x 4 x 4 = 320 triangles. The cup has 8 points on each of
// two caps and 4 vertices for each of 8 walls, and 6 triangles per cap plus 2 per wall.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshGeneratorCases,
    ::testing::Values(
        GeneratorCase{"UvSphere", [] { return MeshGenerator::UvSphere(16, 8); }, 17 * 9, 16 * 2 * 7,
                      Vector3(-0.5f), Vector3(0.5f), true},
        GeneratorCase{"Icosphere", [] { return MeshGenerator::Icosphere(2); }, 162, 320,
                      Vector3(-0.5f), Vector3(0.5f), true},
        GeneratorCase{"IcosphereFlat", [] { return MeshGenerator::Icosphere(1, true); }, 240, 80,
                      Vector3(-0.5f), Vector3(0.5f), true},
        GeneratorCase{"Box", [] { return MeshGenerator::Box(Vector3(2, 1, 0.5f)); }, 24, 12,
                      Vector3(-1, -0.5f, -0.25f), Vector3(1, 0.5f, 0.25f), true},
        GeneratorCase{"RoundedBox", [] { return MeshGenerator::RoundedBox(Vector3(1), 0.2f, 3); },
                      0, 0, Vector3(-0.5f), Vector3(0.5f), true},
        GeneratorCase{"Cylinder", [] { return MeshGenerator::Cylinder(12); }, 26 + 26, 24 + 24,
                      Vector3(-0.5f), Vector3(0.5f), true},
        GeneratorCase{"Quad", [] { return MeshGenerator::Quad(); }, 4, 2, Vector3(-0.5f, -0.5f, 0),
                      Vector3(0.5f, 0.5f, 0), false},
        GeneratorCase{"ExtrudedCup", [] { return MeshGenerator::Extrude(kCup, 0.4f); },
                      8 * 2 + 8 * 4, 6 * 2 + 8 * 2, Vector3(-1, 0, -0.2f), Vector3(1, 2, 0.2f),
                      true},
        GeneratorCase{"ExtrudedClockwiseTriangle",
                      [] {
                        // These points run clockwise, the opposite of kCup, yet the same facing
                        // and closure checks apply, so the result must not depend on the direction
                        // in which the outline is given.
                        const std::vector<Vector2> tri = {{0, 0}, {0, 1}, {1, 0}};
                        return MeshGenerator::Extrude(tri, 1.0f);
                      },
                      6 + 12, 2 + 6, Vector3(0, 0, -0.5f), Vector3(1, 1, 0.5f), true}),
    [](const auto& info) { return info.param.name; });

TEST(MeshGeneratorTest, FlatIcosphereHasOneNormalPerFace) {
  const Mesh m = MeshGenerator::Icosphere(1, true);
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    // Exact equality is intended: the corners of a flat face carry the same normal, not merely
    // similar ones.
    EXPECT_EQ(m.normals[m.indices[t]], m.normals[m.indices[t + 1]]);
    EXPECT_EQ(m.normals[m.indices[t]], m.normals[m.indices[t + 2]]);
  }
}

TEST(MeshGeneratorTest, ConcaveOutlineCapCoversExactlyTheOutline) {
  const auto cap = MeshGenerator::Triangulate(kCup);
  // A simple outline of n points splits into n - 2 triangles, so the 8 points here give 6
  // triangles, or 18 indices. Fatal, as the loop below reads the indices in threes.
  ASSERT_EQ(cap.size(), (kCup.size() - 2) * 3);
  float area = 0;
  for (size_t t = 0; t < cap.size(); t += 3) {
    const Vector2 a = kCup[cap[t]], b = kCup[cap[t + 1]], c = kCup[cap[t + 2]];
    // Twice the signed area, positive for counter-clockwise corners: (0,0), (1,0), (0,1) gives 1 x
    // 1 - 0 x 0 = 1, hence an area of 0.5. Both checks are needed, since a fan from the first
    // corner would also add up to the right total, its flipped triangles cancelling what spills
    // into the hollow.
    const float twice = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    EXPECT_GT(twice, 0) << "cap triangles come out counter-clockwise";
    area += twice * 0.5f;
  }
  // Outer 2 x 2 less the 1.6 x 1.8 hollow.
  EXPECT_NEAR(area, 4.0f - 1.6f * 1.8f, 1e-4f);
}

TEST(MeshGeneratorTest, ExtrudedCornersSmoothOnlyBelowTheAngle) {
  // A fine circle is smooth all round; the square's corners stay sharp.
  std::vector<Vector2> circle;
  // With 48 sides the outline turns by only 7.5 degrees at each corner, which falls below the
  // smoothing angle, while the square turns by 90.
  for (int i = 0; i < 48; ++i) {
    const float a = static_cast<float>(i) / 48 * 6.2831853f;
    circle.push_back({std::cos(a), std::sin(a)});
  }
  const Mesh round = MeshGenerator::Extrude(circle, 0.2f);
  const Mesh square =
      MeshGenerator::Extrude(std::vector<Vector2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.2f);
  for (size_t i = 0; i < round.vertices.size(); ++i) {
    if (round.normals[i].z != 0) continue;  // caps
    // The circle is centred on the origin, so the direction to a wall vertex is also its ideal
    // smooth normal. An unsmoothed wall would be off by half a turn step, 3.75 degrees, giving a
    // dot product near 0.9979 and missing the tolerance.
    const Vector3 radial = glm::normalize(Vector3(round.vertices[i].x, round.vertices[i].y, 0));
    EXPECT_NEAR(glm::dot(radial, round.normals[i]), 1.0f, 1e-4f);
  }
  for (size_t i = 0; i < square.vertices.size(); ++i) {
    const Vector3 n = square.normals[i];
    // The absolute parts of a unit vector add up to 1 only when it lies along an axis; a corner
    // smoothed between two walls would give about 1.414.
    EXPECT_EQ(std::abs(n.x) + std::abs(n.y) + std::abs(n.z), 1.0f)
        << "a square's normals are axis aligned";
  }
}

TEST(MeshGeneratorTest, BadOutlinesGiveAReasonAndNoMesh) {
  struct Case {
    std::vector<Vector2> points;
    float depth;
    std::string fragment;
  };
  // Each outline has one expected reason. The crossing one also has a signed area of zero, its two
  // halves cancelling, so its row settles that the crossing is what gets reported.
  const std::vector<Case> cases = {
      {{{0, 0}, {1, 0}}, 1, "three points"},
      {{{0, 0}, {1, 0}, {2, 0}}, 1, "no area"},
      {{{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 1, "crosses itself"},
      {{{0, 0}, {1, 0}, {1, 0}, {0, 1}}, 1, "repeats a point"},
      {{{0, 0}, {1, 0}, {0, 1}}, 0, "depth"},
  };
  for (const Case& c : cases) {
    std::string error;
    const Mesh m = MeshGenerator::Extrude(c.points, c.depth, &error);
    EXPECT_TRUE(m.vertices.empty());
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
}

TEST(MeshGeneratorTest, StripRunsBetweenItsPointsWithItsWidthsAndUvScale) {
  const Mesh m =
      MeshGenerator::Strip(Vector3(-2, 3, -0.5f), Vector3(2, 3, -0.5f), 0.1f, 0.3f, Vector2(1, 7));
  ASSERT_EQ(m.vertices.size(), 4u);
  ASSERT_EQ(m.indices.size(), 6u);
  // Vertices 0 and 1 span the start of the strip and 2 and 3 its end, so the two widths are
  // measured separately.
  EXPECT_NEAR(glm::distance(m.vertices[0], m.vertices[1]), 0.1f, 1e-5f);
  EXPECT_NEAR(glm::distance(m.vertices[2], m.vertices[3]), 0.3f, 1e-5f);
  for (const Vector3& n : m.normals) EXPECT_EQ(n, Vector3(0, 0, -1));
  // The wider end sets the height: 3 plus or minus half of 0.3 gives 2.85 to 3.15.
  EXPECT_LT(glm::distance(m.BoundsMin(), Vector3(-2, 2.85f, -0.5f)), 1e-5f);
  EXPECT_LT(glm::distance(m.BoundsMax(), Vector3(2, 3.15f, -0.5f)), 1e-5f);
  Vector2 uvMax(0);
  for (const Vector2& uv : m.uv) uvMax = glm::max(uvMax, uv);
  EXPECT_EQ(uvMax, Vector2(1, 7));
  ExpectFacingItsNormals(m, "strip");
}

TEST(MeshLibraryTest, NamesParseOrSayWhatIsWrong) {
  struct Case {
    std::string name;
    bool ok;
    std::string fragment;  // of the error
  };
  // The order of parameters matters: \"flat\" may follow the subdivisions or stand alone, but
  // nothing may come after it. A mesh file name may not climb out of its folder with \"..\".
  const std::vector<Case> cases = {
      {"sphere", true, ""},
      {"sphere:12", true, ""},
      {"sphere:12:6", true, ""},
      {"icosphere:2:flat", true, ""},
      {"icosphere:flat", true, ""},
      {"box", true, ""},
      {"roundedbox:0.1", true, ""},
      {"roundedbox:0.1:6", true, ""},
      {"cylinder:24", true, ""},
      {"quad", true, ""},
      {"outline", true, ""},
      {"meshes/Cup", true, ""},
      {"spehre", false, "is not a mesh"},
      {"sphere:2", false, "segments"},
      {"sphere:x", false, "segments"},
      {"icosphere:9", false, "SUBDIVISIONS"},
      {"icosphere:flat:2", false, "SUBDIVISIONS"},
      {"roundedbox:0.9", false, "radius"},
      {"box:2", false, "no parameters"},
      {"cylinder:24:3", false, "at most"},
      {"meshes/", false, "meshes/NAME"},
      {"meshes/../secret", false, "meshes/NAME"},
      {"", false, "is not a mesh"},
  };
  for (const Case& c : cases) {
    engine::MeshLibrary::Spec spec;
    std::string error;
    EXPECT_EQ(engine::MeshLibrary::Parse(c.name, spec, error), c.ok) << c.name;
    if (!c.ok) {
      EXPECT_NE(error.find(c.fragment), std::string::npos) << c.name << ": " << error;
    }
  }
}

}  // namespace

// A named sphere carries coarser forms for small views, coarsest first; at the largest scale it
// is drawn at, each one's outline stays within the tolerance of the true circle.
TEST(MeshLibraryTest, SphereLodsStayRoundAtTheSizesTheyAreDrawnAt) {
  const auto sphere = engine::MeshLibrary::Get("sphere:32:20");
  ASSERT_FALSE(sphere->lods.empty());
  // Holds the index count of the previous form, three per triangle, which orders the forms just as
  // well. Starting both trackers at zero also makes the first form prove that it is not empty.
  size_t triangles = 0;
  float pixelsPerUnit = 0;
  for (const Mesh::Lod& lod : sphere->lods) {
    ASSERT_TRUE(lod.mesh);
    EXPECT_GT(lod.mesh->indices.size(), triangles) << "coarsest first";
    EXPECT_GT(lod.maxPixelsPerUnit, pixelsPerUnit);
    triangles = lod.mesh->indices.size();
    pixelsPerUnit = lod.maxPixelsPerUnit;
    // The outline is the equator's ring: the middle of each of its sides is where it lies
    // furthest inside the circle of radius 0.5.
    float worst = 0;
    for (size_t i = 0; i + 2 < lod.mesh->indices.size(); i += 3) {
      for (int e = 0; e < 3; ++e) {
        const Vector3 a = lod.mesh->vertices[lod.mesh->indices[i + e]];
        const Vector3 b = lod.mesh->vertices[lod.mesh->indices[i + (e + 1) % 3]];
        // Keeps only edges with both ends at the height of the equator; the others say nothing
        // about this outline.
        if (std::abs(a.y) > 1e-4f || std::abs(b.y) > 1e-4f) continue;
        // For a ring of n sides the gap is 0.5 x (1 - cos(180 / n degrees)): 16 sides fall short
        // by about 0.0096.
        worst = std::max(worst, 0.5f - glm::length((a + b) * 0.5f));
      }
    }
    EXPECT_GT(worst, 0.0f) << lod.mesh->name << " has no ring on its equator";
    // The gap in mesh units times pixels per unit is the error on screen; 0.0096 at 50 pixels per
    // unit would be 0.48 of a pixel.
    EXPECT_LE(worst * lod.maxPixelsPerUnit, engine::MeshLibrary::kLodTolerancePixels + 1e-3f)
        << lod.mesh->name;
  }
  // After the loop this is the count of the finest of the reduced forms, which must still be
  // cheaper than the full sphere.
  EXPECT_LT(triangles, sphere->indices.size());
  EXPECT_TRUE(engine::MeshLibrary::Get("sphere:12:8")->lods.empty());
}
