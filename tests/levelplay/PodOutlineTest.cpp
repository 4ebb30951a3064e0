#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/RegisterGameTypes.h"
#include "levelplay/Pod.h"
#include "platform/AssetDatabase.h"
#include "platform/DataError.h"
#include "platform/Objects.h"
#include "platform/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using ::testing::HasSubstr;

constexpr float kMillimetre = 0.001f;

// A box collider as the physics sees it, flattened to the balls' plane.
struct Box {
  std::string name;
  Vector2 center;
  std::array<Vector2, 4> corners;
  Vector3 size;
};

std::vector<Box> BoxesOf(const engine::GameObject& pod) {
  std::vector<Box> out;
  for (const engine::BoxCollider* c : pod.GetComponentsInChildren<engine::BoxCollider>()) {
    const engine::Matrix4 m = c->transform().localToWorldMatrix();
    const Vector3 scale = c->transform().lossyScale();
    Box b;
    b.name = c->gameObject().name;
    b.center = Vector2(m * engine::Vector4(c->center(), 1));
    b.size = c->size() * scale;
    int i = 0;
    for (float sx : {-0.5f, 0.5f}) {
      for (float sy : {-0.5f, 0.5f}) {
        const Vector3 local = c->center() + Vector3(sx, sy, 0) * c->size();
        b.corners[i++] = Vector2(m * engine::Vector4(local, 1));
      }
    }
    out.push_back(b);
  }
  return out;
}

// The fixture's box: centre, angle and size in the pod's frame.
Box FixtureBox(const engine::Json& j) {
  Box b;
  b.name = j["name"].get<std::string>();
  b.center = {j["center"][0].get<float>(), j["center"][1].get<float>()};
  b.size = {j["size"][0].get<float>(), j["size"][1].get<float>(), j["size"][2].get<float>()};
  const float a = glm::radians(j["angle"].get<float>());
  const Vector2 u(std::cos(a), std::sin(a));
  const Vector2 v(-u.y, u.x);
  int i = 0;
  for (float sx : {-0.5f, 0.5f}) {
    for (float sy : {-0.5f, 0.5f})
      b.corners[i++] = b.center + u * (sx * b.size.x) + v * (sy * b.size.y);
  }
  return b;
}

// Each corner of `a` has a corner of `b` within 1 mm (a box turned half round is the same box).
bool SameCorners(const Box& a, const Box& b) {
  for (const Vector2& p : a.corners) {
    float nearest = 1e9f;
    for (const Vector2& q : b.corners) nearest = std::min(nearest, glm::distance(p, q));
    if (nearest > kMillimetre) return false;
  }
  return true;
}

class PodOutlineTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    TestWorld::SetUp();
  }
  engine::GameObject& Make(const std::string& pod) {
    return engine::Instantiate(*engine->assets().GetTemplate(pod));
  }
};

// The shipped pods are drawn as outlines; each is built with the very colliders it had when its
// walls were placed box by box, in the same order (the physics meets them in that order).
TEST_F(PodOutlineTest, ShippedPodsKeepTheirColliders) {
  Boot(GameDefaults());
  std::ifstream in(std::string(POD_TEST_FIXTURES) + "/pods/colliders.json");
  const engine::Json fixture = engine::Json::parse(in);
  ASSERT_FALSE(fixture["pods"].empty());
  for (const auto& [name, boxes] : fixture["pods"].items()) {
    SCOPED_TRACE(name);
    engine::GameObject& pod = Make("pods/" + name);
    const std::vector<Box> made = BoxesOf(pod);
    ASSERT_EQ(made.size(), boxes.size());
    for (size_t i = 0; i < made.size(); ++i) {
      const Box was = FixtureBox(boxes[i]);
      SCOPED_TRACE(was.name);
      EXPECT_EQ(made[i].name, was.name);
      EXPECT_LE(glm::distance(made[i].center, was.center), kMillimetre);
      for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(made[i].size[axis], was.size[axis], kMillimetre) << "axis " << axis;
      EXPECT_TRUE(SameCorners(made[i], was)) << "turned otherwise";
    }
    engine::DestroyImmediate(pod);
  }
}

// A pod written from scratch, in a data folder of its own.
class NewPodTest : public PodOutlineTest {
 protected:
  void SetUp() override { RegisterGameTypes(); }

  void Start(const std::string& pod) {
    const auto dir = data.path() / "templates/pods";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "New.json") << pod;
    // The walls, panel and trims are drawn with the game's own materials.
    std::filesystem::copy(
        std::string(POD_TEST_DATA_DIR) + "/materials", data.path() / "materials",
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    engine::EngineOptions options = Defaults();
    options.dataDir = data.path().string();
    Boot(options);
  }

  std::string Error(const std::string& pod) {
    Start(pod);
    try {
      Make("pods/New");
    } catch (const engine::DataError& e) {
      return e.what();
    }
    return {};
  }

  testing_support::TempFolder data{"newpod"};
};

struct Outline {
  const char* name;
  const char* json;
  // The inside corners and how thick the walls are.
  std::vector<Vector2> corners;
  float thickness;
};

void PrintTo(const Outline& o, std::ostream* os) {
  *os << o.name;
}

class NewPodOutlineTest : public NewPodTest, public ::testing::WithParamInterface<Outline> {};

// From nothing but its outline and thickness, a pod gets a wall along each stretch of the
// outline, with its inside face on the outline and its outside one thickness out, each wall
// reaching round the outside of the corners it shares so no gap opens there.
TEST_P(NewPodOutlineTest, WallsLineTheOutline) {
  const Outline& o = GetParam();
  Start(o.json);
  engine::GameObject& pod = Make("pods/New");
  const std::vector<Box> boxes = BoxesOf(pod);
  ASSERT_EQ(boxes.size(), o.corners.size() - 1);
  for (size_t i = 0; i + 1 < o.corners.size(); ++i) {
    SCOPED_TRACE("wall from corner " + std::to_string(i));
    const Vector2 a = o.corners[i];
    const Vector2 b = o.corners[i + 1];
    const Vector2 u = glm::normalize(b - a);
    const Vector2 out(u.y, -u.x);
    const auto it = std::find_if(boxes.begin(), boxes.end(), [&](const Box& box) {
      return glm::distance(box.center, (a + b) * 0.5f + out * (o.thickness / 2)) < 0.3f;
    });
    ASSERT_NE(it, boxes.end()) << "no wall along this stretch";
    EXPECT_NEAR(it->size.y, o.thickness, 1e-4f);
    // Both ends of the stretch lie on the wall's inside face, within its length.
    for (const Vector2& p : {a, b}) {
      const Vector2 d = p - it->center;
      EXPECT_NEAR(glm::dot(d, out), -o.thickness / 2, 2e-4f);
      EXPECT_LE(std::abs(glm::dot(d, u)), it->size.x / 2 + 2e-4f);
    }
    // A corner shared with the next wall is filled: the outside faces' meeting point is inside
    // both boxes.
    if (i + 2 < o.corners.size()) {
      const Vector2 c = o.corners[i + 2];
      const Vector2 v = glm::normalize(c - b);
      const Vector2 outNext(v.y, -v.x);
      const Vector2 p = b + out * o.thickness;
      const Vector2 q = b + outNext * o.thickness;
      // The outside faces cross where p + s u = q + t v.
      const float det = u.x * v.y - u.y * v.x;
      const float s = ((q - p).x * v.y - (q - p).y * v.x) / det;
      const Vector2 corner = p + u * s;
      const Vector2 d = corner - it->center;
      EXPECT_LE(std::abs(glm::dot(d, u)), it->size.x / 2 + 0.02f) << "the outside corner is open";
    }
  }
  // The rims sit on top of the two ends, over the walls.
  const engine::Transform* left = pod.transform().Find("Paint/RimLeft");
  const engine::Transform* right = pod.transform().Find("Paint/RimRight");
  ASSERT_TRUE(left && right);
  EXPECT_NEAR(left->position().x, o.corners.front().x - o.thickness / 2, 1e-4f);
  EXPECT_NEAR(left->position().y, o.corners.front().y, 1e-4f);
  EXPECT_NEAR(right->position().x, o.corners.back().x + o.thickness / 2, 1e-4f);
  // Balls drop from above the top, and the camera looks at the pod from in front.
  Pod& p = *pod.GetComponent<Pod>();
  float top = -1e9f;
  for (const Vector2& c : o.corners) top = std::max(top, c.y);
  EXPECT_GT(p.spawnPoint->position().y, top);
  ASSERT_NE(p.PodCamera(), nullptr);
  EXPECT_LT(p.PodCamera()->transform().position().z, 0);
  EXPECT_GT(p.PodCamera()->fieldOfView(), 20);
  EXPECT_LT(p.PodCamera()->fieldOfView(), 100);
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, NewPodOutlineTest,
    ::testing::Values(Outline{"Cup",
                              R"({"maker": "Pod", "name": "New", "thickness": 0.2,
                    "outline": [[-1, 2], [-1, 0], [1, 0], [1, 2]]})",
                              {{-1, 2}, {-1, 0}, {1, 0}, {1, 2}},
                              0.2f},
                      Outline{"Funnel",
                              R"({"maker": "Pod", "name": "New", "thickness": 0.25,
                    "outline": [[-2, 3], [-0.5, 0], [0.5, 0], [2, 3]]})",
                              {{-2, 3}, {-0.5, 0}, {0.5, 0}, {2, 3}},
                              0.25f},
                      Outline{
                          "Lopsided",
                          R"({"maker": "Pod", "name": "New", "thickness": 0.3,
                    "outline": [[-1.2, 3.5], [-1.2, 0.6], [-0.4, 0], [1.4, 0.3], [1.5, 2.8]]})",
                          {{-1.2f, 3.5f}, {-1.2f, 0.6f}, {-0.4f, 0}, {1.4f, 0.3f}, {1.5f, 2.8f}},
                          0.3f}),
    [](const auto& info) { return std::string(info.param.name); });

// An arc is drawn as straight pieces whose inside faces touch the circle, turned along it, and
// the walls beside it stop at their corners.
TEST_F(NewPodTest, AnArcIsLaidInPiecesAlongItsCircle) {
  Start(R"({"maker": "Pod", "name": "New",
            "outline": [[-1.5, 3], [-1.5, 1.5],
                        {"arc": {"center": [0, 1.5], "radius": 1.5, "from": -180, "to": 0,
                                 "pieces": 6, "name": "Bend"}},
                        [1.5, 1.5], [1.5, 3]],
            "wallMesh": "outline"})");
  engine::GameObject& pod = Make("pods/New");
  int pieces = 0;
  for (const Box& b : BoxesOf(pod)) {
    if (b.name.rfind("Bend", 0) != 0) continue;
    ++pieces;
    SCOPED_TRACE(b.name);
    // The box's face nearer the centre is a chord's width inside the circle at most.
    const Vector2 toCenter = Vector2(0, 1.5f) - b.center;
    EXPECT_NEAR(glm::length(toCenter) - 0.11f, 1.5f, 2e-4f);
    EXPECT_NEAR(b.size.y, 0.22f, 1e-5f);
    // Turned along the circle: its length runs across the line to the centre.
    const Vector2 along = glm::normalize(b.corners[2] - b.corners[0]);
    EXPECT_NEAR(glm::dot(along, glm::normalize(toCenter)), 0, 1e-3f);
  }
  EXPECT_EQ(pieces, 6);
  // Drawn as one outline along the faces, the pieces themselves draw nothing.
  const engine::Transform* wall = pod.transform().Find("Model/Wall");
  ASSERT_NE(wall, nullptr);
  EXPECT_NE(wall->gameObject().GetComponent<engine::MeshFilter>(), nullptr);
  EXPECT_EQ(pod.transform().Find("Model/Bend0")->gameObject().GetComponent<engine::MeshFilter>(),
            nullptr);
}

struct BadPod {
  const char* name;
  const char* json;
  std::vector<std::string> message;
};

void PrintTo(const BadPod& c, std::ostream* os) {
  *os << c.name;
}

class BadPodTest : public NewPodTest, public ::testing::WithParamInterface<BadPod> {};

// A pod file that cannot be built is refused when it is first named, saying which file and
// which field, and what is wrong there.
TEST_P(BadPodTest, IsRefusedNamingTheFileAndTheField) {
  const BadPod& c = GetParam();
  const std::string error = Error(c.json);
  ASSERT_FALSE(error.empty()) << "accepted";
  EXPECT_THAT(error, HasSubstr("templates/pods/New.json"));
  for (const std::string& fragment : c.message) EXPECT_THAT(error, HasSubstr(fragment));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadPodTest,
    ::testing::Values(
        BadPod{"UnknownMaker",
               R"({"maker": "Vase", "name": "New"})",
               {"maker", "no template maker named 'Vase'"}},
        BadPod{"MakerNotAName",
               R"({"maker": 3, "name": "New"})",
               {"maker", "name of a template maker"}},
        BadPod{
            "NoOutline", R"({"maker": "Pod", "name": "New"})", {"outline", "at least two stops"}},
        BadPod{
            "NoName", R"({"maker": "Pod", "outline": [[0, 1], [0, 0]]})", {"name", "needs a name"}},
        BadPod{"StartsWithAnArc",
               R"({"maker": "Pod", "name": "New", "outline": [
                   {"arc": {"center": [0, 1], "radius": 1, "from": -180, "to": 0, "pieces": 4,
                            "name": "A"}}, [1, 1]]})",
               {"outline", "begins and ends at a point"}},
        BadPod{"ThreeNumbersForAPoint",
               R"({"maker": "Pod", "name": "New", "outline": [[0, 1], [0, 0, 0], [1, 0]]})",
               {"outline[1]", "expected a point [x, y]"}},
        BadPod{"TextForANumber",
               R"({"maker": "Pod", "name": "New", "thickness": "thick",
                   "outline": [[0, 1], [0, 0]]})",
               {"thickness", "expected a number"}},
        BadPod{"NoThickness",
               R"({"maker": "Pod", "name": "New", "thickness": 0, "outline": [[0, 1], [0, 0]]})",
               {"thickness", "more than 0"}},
        BadPod{"UnknownField",
               R"({"maker": "Pod", "name": "New", "outlines": [[0, 1], [0, 0]]})",
               {"outlines", "unknown field"}},
        BadPod{"TooFewWallEntries",
               R"({"maker": "Pod", "name": "New", "outline": [[0, 1], [0, 0], [1, 0]],
                   "walls": [{"name": "Left"}]})",
               {"walls", "one entry per straight wall", "(2)"}},
        BadPod{"OneReach",
               R"({"maker": "Pod", "name": "New", "outline": [[0, 1], [0, 0], [1, 0]],
                   "walls": [{"name": "Left"}, {"name": "Floor", "reach": [0.2]}]})",
               {"walls[1].reach", "[at its start, at its end]"}},
        BadPod{"ReachEatingTheWall",
               R"({"maker": "Pod", "name": "New", "outline": [[0, 1], [0, 0], [1, 0]],
                   "walls": [{"name": "Left"}, {"name": "Floor", "reach": [-0.6, -0.6]}]})",
               {"walls[1].reach", "no length"}},
        BadPod{"CornerTwice",
               R"({"maker": "Pod", "name": "New", "outline": [[0, 1], [0, 0], [0, 0], [1, 0]]})",
               {"outline[2]", "same place"}},
        BadPod{"ArcWithoutPieces",
               R"({"maker": "Pod", "name": "New", "outline": [[-1, 2],
                   {"arc": {"center": [0, 1], "radius": 1, "from": -180, "to": 0, "pieces": 0,
                            "name": "A"}}, [1, 2]]})",
               {"outline[1].arc.pieces", "1 or more"}},
        BadPod{"ArcOfAMillionPieces",
               R"({"maker": "Pod", "name": "New", "outline": [[-1, 2],
                   {"arc": {"center": [0, 1], "radius": 1, "from": -180, "to": 0,
                            "pieces": 1000000, "name": "A"}}, [1, 2]]})",
               {"outline[1].arc.pieces", "at most 256"}},
        BadPod{"TwoArcsInARow",
               R"({"maker": "Pod", "name": "New", "outline": [[-1, 2],
                   {"arc": {"center": [0, 1], "radius": 1, "from": -180, "to": -90, "pieces": 2,
                            "name": "A"}},
                   {"arc": {"center": [0, 1], "radius": 1, "from": -90, "to": 0, "pieces": 2,
                            "name": "B"}}, [1, 2]]})",
               {"outline[2]", "two arcs in a row"}},
        BadPod{"PartGoingNowhere",
               R"({"maker": "Pod", "name": "New", "outline": [[0, 1], [0, 0], [1, 0]],
                   "parts": [{"name": "Ledge", "from": [0.2, 0.5], "to": [0.2, 0.5]}]})",
               {"parts[0].to", "from one point to another"}},
        BadPod{"TwoPiecesOfOneName",
               R"({"maker": "Pod", "name": "New", "outline": [[0, 1], [0, 0], [1, 0]],
                   "walls": [{"name": "Side"}, {"name": "Side"}]})",
               {"two pieces named 'Side'"}},
        BadPod{"OrderNamesNoPiece",
               R"({"maker": "Pod", "name": "New", "outline": [[0, 1], [0, 0], [1, 0]],
                   "order": ["Wall0", "Floor"]})",
               {"order[1]", "no wall, arc piece or part named 'Floor'"}},
        BadPod{"OrderLeavesAPieceOut",
               R"({"maker": "Pod", "name": "New", "outline": [[0, 1], [0, 0], [1, 0]],
                   "order": ["Wall0"]})",
               {"order", "every piece"}},
        BadPod{"UnknownWallMesh",
               R"({"maker": "Pod", "name": "New", "outline": [[0, 1], [0, 0]],
                   "wallMesh": "glass"})",
               {"wallMesh", "\"boxes\" or \"outline\""}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
