/*
 * Checks how level data becomes a playable level: which table the stored level number selects, how
 * the line, pod and ball pool are built from it, how palettes are drawn from, how broken files are
 * refused, and what the shipped content has to satisfy. Tests on shipped data start the game,
 * while those on bad or made-up data write a small data folder first and boot the engine from it.
 * Tests that walk through the levels store a number with SetCurrentLevel and then call
 * CreateLevel, which replaces the pod and places the line again. The geometry tests share helpers
 * that test points against walls and outlines.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "foundation/ObjectPooler.h"
#include "foundation/UserDataManager.h"
#include "game/RegisterGameTypes.h"
#include "levelplay/Enviroment.h"
#include "levelplay/Events.h"
#include "levelplay/LevelTable.h"
#include "levelplay/LineChecker.h"
#include "levelplay/Pod.h"
#include "levelplay/SpawnLevelTable.h"
#include "platform/AssetDatabase.h"
#include "platform/DataError.h"
#include "platform/Objects.h"
#include "platform/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/LineStrip.h"
#include "platform/render/MeshRenderer.h"
#include "tests/levelplay/LevelWorld.h"

namespace level_test {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

using LevelDataTest = LevelWorld;

// ---------------------------------------------------------------------------------------------
// Which level is played

// The lengths of the shipped start and loop lists, read from the level creator's template and
// the list files it names, before any engine runs.
struct ListLengths {
  int start = 0;
  int loop = 0;
};

ListLengths ShippedListLengths() {
  const std::filesystem::path data(POD_TEST_DATA_DIR);
  auto read = [](const std::filesystem::path& path) {
    std::ifstream in(path);
    return engine::Json::parse(in);
  };
  // Parses the files directly instead of asking the level creator, so that the expected positions
  // do not depend on the code under test.
  const engine::Json creator = read(data / "templates/level/LevelCreator.json");
  ListLengths lengths;
  for (const engine::Json& component : creator.at("components")) {
    // A component without a type counts as an empty string and is skipped. If no LevelCreator is
    // found both lengths stay 0, which the test refuses before using them.
    if (component.value("type", "") != "LevelCreator") continue;
    auto count = [&](const char* field) {
      // The field holds a path relative to the data folder and without its extension, so ".json"
      // is added here.
      const std::string list = component.at(field).get<std::string>();
      return static_cast<int>(read(data / (list + ".json")).at("LevelTables").size());
    };
    lengths.start = count("start");
    lengths.loop = count("loop");
  }
  return lengths;
}

// A stored level by where it falls in the lists of `s` start and `l` loop levels.
struct LevelChoice {
  const char* name;
  // Works the level out from the list lengths, so the cases keep their meaning when levels are
  // added to the shipped lists. Lambdas without captures convert to this plain pointer type.
  int (*level)(int s, int l);  // 0-based
};

// Named by where it falls in a failure's message too, not by its bytes.
void PrintTo(const LevelChoice& choice, std::ostream* os) {
  *os << choice.name;
}

class LevelChoiceTest : public LevelWorld, public ::testing::WithParamInterface<LevelChoice> {};

TEST_P(LevelChoiceTest, PlaysTheStartListOnceThenTheLoopListInRotation) {
  const ListLengths lists = ShippedListLengths();
  ASSERT_GT(lists.start, 0);
  ASSERT_GT(lists.loop, 0);
  // The stored level goes in as the game starts, before its lists can be asked for their lengths.
  // That is why the lengths were read from the files.
  const int n = GetParam().level(lists.start, lists.loop);
  StartGame({{UserDataManager::CurrentLevelKey, n}});
  const SpawnLevelTable& start = *Creator()->StartList();
  const SpawnLevelTable& loop = *Creator()->LoopList();
  // If the game had loaded lists of other lengths, the number chosen above would no longer be the
  // position that the case is named for.
  ASSERT_EQ(start.GetLevelCount(), lists.start);
  ASSERT_EQ(loop.GetLevelCount(), lists.loop);
  const int s = start.GetLevelCount();

  // With 20 start and 30 loop levels, the case for the third round gives 20 + 60 + 3 = 83, and (83
  // - 20) % 30 = 3 is the fourth loop entry.
  const LevelTable* expected =
      n < s ? start.GetLevelTable(n) : loop.GetLevelTable((n - s) % loop.GetLevelCount());
  // Compares pointers, so an equal copy of the table would not do: the creator must play the very
  // entry of the list.
  EXPECT_EQ(Creator()->Level(), expected);
  ASSERT_NE(Creator()->CurrentPod(), nullptr);
  EXPECT_EQ(Manager()->ballInfos.size(), expected->listBallItems.size());
  EXPECT_EQ(Manager()->lineChecker->Position(), expected->lineData.Position);
}

INSTANTIATE_TEST_SUITE_P(
    CurrentLevel, LevelChoiceTest,
    ::testing::Values(LevelChoice{"First", [](int, int) { return 0; }},
                      LevelChoice{"LastStart", [](int s, int) { return s - 1; }},
                      LevelChoice{"FirstLoop", [](int s, int) { return s; }},
                      LevelChoice{"LastLoop", [](int s, int l) { return s + l - 1; }},
                      LevelChoice{"FirstLoopAgain", [](int s, int l) { return s + l; }},
                      LevelChoice{"FourthLoopOfTheThirdRound",
                                  [](int s, int l) { return s + 2 * l + 3; }}),
    [](const auto& info) { return std::string(info.param.name); });

void Write(const std::filesystem::path& path, const std::string& text) {
  // The data folder starts out empty, and opening a file for writing does not create the folders
  // above it.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// A level list of `count` levels of its own, named PREFIX00, PREFIX01, ...
std::string WriteList(const std::filesystem::path& root, const std::string& prefix, int count) {
  std::string entries;
  for (int i = 0; i < count; ++i) {
    // Pads the number to two digits, so 7 becomes "07" and 19 stays as it is.
    const std::string name = "levels/" + prefix + (i < 10 ? "0" : "") + std::to_string(i);
    Write(root / (name + ".json"),
          R"({"pod": "pods/P", "listBallItems": [{"ball": "balls/B", "amount": 1}]})");
    // The comma goes in front of each entry but the first, which leaves no trailing comma that
    // JSON would reject.
    entries += (i ? ", \"" : "\"") + name + "\"";
  }
  Write(root / ("levellists/" + prefix + ".json"), "{\"LevelTables\": [" + entries + "]}");
  // Returns the name without its extension, the form in which a LevelCreator's "start" and "loop"
  // fields refer to a list.
  return "levellists/" + prefix;
}

// With 20 start levels and 30 loop levels, level 19 plays start entry 19, 20 plays loop entry 0,
// 49 loop entry 29 and 50 loop entry 0 again.
TEST_F(LevelDataTest, TheWorkedExampleOfTwentyStartAndThirtyLoopLevels) {
  TempFolder data("twentythirty");
  const auto& root = data.path();
  // The levels name this pod and the ball below, so both templates must exist for the lists to
  // load.
  Write(root / "templates/pods/P.json", R"({"name": "P", "components": [{"type": "Pod"}]})");
  Write(root / "templates/balls/B.json",
        R"({"name": "B", "components": [{"type": "Ball", "Key": "Ball0"}]})");
  const std::string start = WriteList(root, "Start", 20);
  const std::string loop = WriteList(root, "Loop", 30);
  engine::EngineOptions options = Defaults();
  options.dataDir = root.string();
  Boot(options);
  // This test does not go through StartGame, so it registers the game's types itself before the
  // template below names one of them.
  RegisterGameTypes();
  // The raw string is cut in two places to put in the names of the lists just written.
  LevelCreator& creator = *engine::Instantiate(*MakeTemplate("LevelCreator", R"({
    "name": "LevelCreator",
    "components": [{"type": "LevelCreator", "start": ")" + start + R"(", "loop": ")" +
                                                                                 loop + R"("}]
  })"))
                               .GetComponent<LevelCreator>();
  ASSERT_EQ(creator.StartList()->GetLevelCount(), 20);
  ASSERT_EQ(creator.LoopList()->GetLevelCount(), 30);
  const SpawnLevelTable& starts = *creator.StartList();
  const SpawnLevelTable& loops = *creator.LoopList();
  EXPECT_EQ(creator.LevelTableFor(19), starts.GetLevelTable(19));
  EXPECT_EQ(creator.LevelTableFor(20), loops.GetLevelTable(0));
  EXPECT_EQ(creator.LevelTableFor(49), loops.GetLevelTable(29));
  EXPECT_EQ(creator.LevelTableFor(50), loops.GetLevelTable(0));
  // Guards the pointer checks above: if the entries shared one table, a wrong index would pass
  // unseen.
  EXPECT_NE(loops.GetLevelTable(0), loops.GetLevelTable(29));
}

// ---------------------------------------------------------------------------------------------
// Building a level

struct UvCase {
  // The scale written in the level table.
  float authored;
  // The scale the line checker must end up with; positive values are kept as they are.
  float used;
};

class UvScaleTest : public LevelDataTest, public ::testing::WithParamInterface<UvCase> {};

TEST_P(UvScaleTest, ANonPositiveUvScaleIsReplacedByFive) {
  StartGame({{UserDataManager::CurrentLevelKey, 7}});
  LevelTable table;
  table.pod = engine::TemplateRef(engine->assets().GetTemplate("pods/Tube"));
  table.listBallItems.push_back(
      {engine::TemplateRef(engine->assets().GetTemplate("balls/Ball3")), 2});
  // In order: height, horizontal centre, width and dash scale, as the checks on the line below
  // read them back.
  table.lineData = {3.25f, 0.5f, 2.5f, GetParam().authored};
  // The challenge's table is played whatever the current level is.
  LevelManager::Challenges().currentLevel = [&table] { return &table; };
  Manager()->SetIsChallenge(true);

  Creator()->CreateLevel();

  ASSERT_EQ(Creator()->Level(), &table);
  LineChecker& line = *Manager()->lineChecker;
  EXPECT_EQ(line.UvScale(), GetParam().used);
  EXPECT_EQ(line.Position(), 3.25f);
  EXPECT_EQ(line.PositionX(), 0.5f);
  EXPECT_EQ(line.Size(), 2.5f);
  // The authored 2.5 is wider than the tube: the line runs from wall to wall instead, with the
  // authored dash length, and ends with a whole dash.
  const engine::Vector3 a = line.LinePath()->GetPosition(0, engine::Space::World);
  const engine::Vector3 b = line.LinePath()->GetPosition(1, engine::Space::World);
  // As authored the line would run from 0.5 - 1.25 = -0.75 to 0.5 + 1.25 = 1.75. The ends expected
  // here are the same distance from the middle on both sides, so the authored centre no longer
  // shows in them.
  EXPECT_NEAR(a.x, -0.77f, 1e-4);
  EXPECT_NEAR(b.x, 0.77f, 1e-4);
  EXPECT_EQ(a.y, 3.25f);
  const float dashes = line.LinePath()->uvScale().y;
  // Takes the part after the last whole repeat of the dash pattern. It has to be 19/32 at any
  // scale, or the line would not end where a dash does.
  EXPECT_NEAR(dashes - std::floor(dashes), 19.0f / 32.0f, 1e-4);
  const float period = 2.5f / GetParam().used;
  EXPECT_NEAR((b.x - a.x) / dashes, period, period * 0.4f);
}

INSTANTIATE_TEST_SUITE_P(Authored, UvScaleTest,
                         ::testing::Values(UvCase{0, 5}, UvCase{-1, 5}, UvCase{2, 2}),
                         [](const auto& info) {
                           // GoogleTest allows no minus sign in a test name, so -1 becomes
                           // "AuthoredMinus1".
                           const auto authored = static_cast<int>(info.param.authored);
                           return (authored < 0 ? "AuthoredMinus" : "Authored") +
                                  std::to_string(authored < 0 ? -authored : authored);
                         });

// Whether `p` lies inside one of the pod's solid boxes.
bool InsideAWall(const Pod& pod, const engine::Vector3& p) {
  for (const engine::BoxCollider* box :
       pod.gameObject().GetComponentsInChildren<engine::BoxCollider>()) {
    // Triggers do not stop a ball, so they do not count as walls.
    if (box->isTrigger()) continue;
    // Moves the point into the box's own space, where a turned or scaled wall is a plain upright
    // box. The fourth component of 1 makes the translation apply.
    const engine::Vector3 local(glm::inverse(box->transform().localToWorldMatrix()) *
                                engine::Vector4(p, 1));
    // On each axis this is the distance from the centre less half the size, so a value of 0 or
    // below means within the box. With a size of 2 and a point 0.9 from the centre it is -0.1. A
    // point on the surface counts as inside.
    const engine::Vector3 d = glm::abs(local - box->center()) - box->size() * 0.5f;
    if (d.x <= 0 && d.y <= 0 && d.z <= 0) return true;
  }
  return false;
}

// On every level of both lists the line runs inside the pod: no part of it crosses a wall, and
// each end stops just short of the wall on its side (or, above a low rim, where it was authored).
TEST_F(LevelDataTest, EveryLevelsLineRunsFromWallToWallWithoutCrossingOne) {
  StartGame();
  const int levels =
      Creator()->StartList()->GetLevelCount() + Creator()->LoopList()->GetLevelCount();
  for (int n = 0; n < levels; ++n) {
    // The number must be stored before the build, which reads it to choose the table.
    UserDataManager::Instance()->SetCurrentLevel(n);
    Creator()->CreateLevel();
    const Pod& pod = *Creator()->CurrentPod();
    const LineChecker& line = *Manager()->lineChecker;
    engine::Vector3 a = line.LinePath()->GetPosition(0, engine::Space::World);
    engine::Vector3 b = line.LinePath()->GetPosition(1, engine::Space::World);
    // Puts both ends in the plane z = 0, so that the depth at which the line is drawn has no part
    // in the wall test.
    a.z = b.z = 0;
    // Tests 61 points, both ends included. The points lie 1/60 of the line's length apart, so that
    // is also the thinnest wall sure to be noticed.
    for (int i = 0; i <= 60; ++i) {
      const engine::Vector3 p = glm::mix(a, b, static_cast<float>(i) / 60.0f);
      ASSERT_FALSE(InsideAWall(pod, p))
          << "level " << n + 1 << " (" << pod.name() << "): the line crosses a wall at x " << p.x;
    }
    // The line is authored as a centre and a width; these are the ends it would have if nothing
    // had cut or stretched it.
    const float authoredLeft = line.PositionX() - line.Size() * 0.5f;
    const float authoredRight = line.PositionX() + line.Size() * 0.5f;
    // A step of 0.12 outwards from the end must land in a wall, so the gap between them stays
    // below that. An end at -0.77 is tested at -0.89. An end that was left where it was authored
    // passes without a wall beside it.
    EXPECT_TRUE(InsideAWall(pod, a - engine::Vector3(0.12f, 0, 0)) ||
                std::abs(a.x - authoredLeft) < 1e-4f)
        << "level " << n + 1 << " (" << pod.name() << "): the left end stops short of the wall";
    EXPECT_TRUE(InsideAWall(pod, b + engine::Vector3(0.12f, 0, 0)) ||
                std::abs(b.x - authoredRight) < 1e-4f)
        << "level " << n + 1 << " (" << pod.name() << "): the right end stops short of the wall";
  }
}

bool InsideOutline(const std::vector<engine::Vector2>& outline, engine::Vector2 p) {
  bool inside = false;
  // `j` trails one point behind `i` and starts at the last, which closes the outline. An empty
  // outline skips the loop and gives false.
  for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const engine::Vector2 a = outline[i], b = outline[j];
    // Counts the edges that a ray from the point towards positive x crosses; an odd number means
    // inside. In a unit square the point (0.5, 0.5) meets just the right-hand edge. Comparing with
    // > on both ends counts a corner shared by two edges correctly, and it also leaves out level
    // edges, whose height of 0 would be divided by.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

// Every pod's back panel is cut to the inside of its walls: it fills the pod at the line's
// height from wall to wall, and shows nowhere beyond the walls at that height.
TEST_F(LevelDataTest, EveryPodsBackPanelIsCutToItsWalls) {
  StartGame();
  const int levels =
      Creator()->StartList()->GetLevelCount() + Creator()->LoopList()->GetLevelCount();
  std::set<std::string> seen;
  for (int n = 0; n < levels; ++n) {
    UserDataManager::Instance()->SetCurrentLevel(n);
    Creator()->CreateLevel();
    const Pod& pod = *Creator()->CurrentPod();
    // Several levels may share a pod, and its outline needs checking once. The level has to be
    // built before this, since the name comes from the pod in play.
    if (!seen.insert(pod.name()).second) continue;
    // Refers to data inside the current pod, so it must not be used after the next CreateLevel.
    const std::vector<engine::Vector2>& outline = pod.BackOutline();
    ASSERT_GE(outline.size(), 4u) << pod.name();
    const LineChecker& line = *Manager()->lineChecker;
    const engine::Vector3 a = line.LinePath()->GetPosition(0, engine::Space::World);
    const engine::Vector3 b = line.LinePath()->GetPosition(1, engine::Space::World);
    // The line already runs from wall to wall, so points along it, both ends included, show
    // whether the panel fills the pod at that height.
    for (int i = 0; i <= 10; ++i) {
      const engine::Vector3 p = glm::mix(a, b, static_cast<float>(i) / 10.0f);
      EXPECT_TRUE(InsideOutline(outline, engine::Vector2(p))) << pod.name() << " at x " << p.x;
    }
    // Nothing of it shows beyond the outermost walls.
    float left = 1e9f, right = -1e9f;
    for (const engine::BoxCollider* box :
         pod.gameObject().GetComponentsInChildren<engine::BoxCollider>()) {
      if (box->isTrigger()) continue;
      // The three bits of `corner` choose a side on x, y and z: 5 is 101 in binary and gives +x,
      // -y, +z. All eight are needed because in a turned box any corner can be the outermost.
      for (int corner = 0; corner < 8; ++corner) {
        const engine::Vector3 sign(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                                   corner & 4 ? 0.5f : -0.5f);
        const engine::Vector3 p(box->transform().localToWorldMatrix() *
                                engine::Vector4(box->center() + sign * box->size(), 1));
        left = std::min(left, p.x);
        right = std::max(right, p.x);
      }
    }
    for (const engine::Vector2& p : outline) {
      // The comparison is strict: the panel must end before the outer face of the outermost wall,
      // and touching it already fails.
      EXPECT_GT(p.x, left) << pod.name();
      EXPECT_LT(p.x, right) << pod.name();
    }
  }
  // Keeps the test from passing on a handful of pods if the lists were to shrink.
  EXPECT_GE(seen.size(), 10u);
}

TEST_F(LevelDataTest, BuildingTwiceLeavesOnePodAndOnlyItZoomsAtTheTap) {
  StartGame();
  Pod* first = Creator()->CurrentPod();
  Creator()->CreateLevel();
  Creator()->CreateLevel();
  // Lets a frame pass after the rebuilds before the pods are counted.
  Step();

  EXPECT_EQ(engine->FindObjectsOfType<Pod>(true).size(), 1u);
  Pod* pod = Creator()->CurrentPod();
  ASSERT_NE(pod, nullptr);
  EXPECT_NE(pod, first);
  EXPECT_EQ(pod->PodCamera()->fieldOfView(), 100) << "the new pod starts wide";

  // Raises the tap's event directly, without a touch on the start panel, so just the listeners are
  // tested. If an earlier pod still listened, it would be called here as well.
  Events::OnTapToStartAction();
  // Covers the whole zoom from 100 to the pod's default, which must have arrived by now.
  RunFor(0.9f);
  EXPECT_FLOAT_EQ(pod->PodCamera()->fieldOfView(), pod->DefaultFov());
  EXPECT_TRUE(Manager()->lineChecker->meshRenderer()->enabled());
}

TEST_F(LevelDataTest, EachBuildFillsTheBallPoolWithTheLevelsKinds) {
  StartGame({{UserDataManager::CurrentLevelKey, 14}});
  const LevelTable& table = *Creator()->Level();
  auto* pool = ZintGames::ObjectPooler::Instance();
  ASSERT_EQ(pool->ItemsToPool.size(), table.listBallItems.size());
  // Adds up the amounts of all kinds, since the pool is filled with one object for each ball:
  // amounts of 3 and 4 would need 7 objects.
  int copies = 0;
  for (size_t i = 0; i < table.listBallItems.size(); ++i) {
    EXPECT_EQ(pool->ItemsToPool[i].Key, table.listBallItems[i].Key());
    EXPECT_TRUE(pool->ItemsToPool[i].ShouldExpand);
    copies += table.listBallItems[i].amount;
  }
  EXPECT_EQ(static_cast<int>(pool->PoolableObjects.size()), copies);
}

// ---------------------------------------------------------------------------------------------
// Palettes

// Palettes draw from the running engine's generator.
using EnviromentTest = testing_support::TestWorld;

TEST_F(EnviromentTest, APaletteOfOneColourAlwaysGivesIt) {
  Enviroment palette;
  palette.cameraColors = {engine::Color(0.1f, 0.2f, 0.3f, 1)};
  palette.ballColorGroups = {{{engine::Color(1, 0, 0, 1), engine::Color(0, 1, 0, 1),
                               engine::Color(0, 0, 1, 1), engine::Color(1, 1, 0, 1)}}};
  // The draw is random, so one matching result would say little; twenty in a row must all give the
  // one colour.
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(palette.GetRandomCameraColor(), engine::Color(0.1f, 0.2f, 0.3f, 1));
  }
  // Index 3 is the last of the four colours and 4 is one past the end, where white must come back
  // and not a read outside the list.
  EXPECT_EQ(palette.GetRandomBallColorGroup().GetColor(3), engine::Color(1, 1, 0, 1));
  EXPECT_EQ(palette.GetRandomBallColorGroup().GetColor(4), engine::Colors::White)
      << "a kind the group has no colour for keeps white";
}

TEST_F(EnviromentTest, EveryEntryCanBeDrawn) {
  // A fixed seed makes the draws the same on each run, so the test cannot fail by chance now and
  // then.
  engine::Random::InitState(3);
  Enviroment palette;
  for (int i = 0; i < 4; ++i) {
    // The entry's index is stored in its red channel, so the colour drawn tells which entry it
    // came from. Small whole numbers are exact in a float, which lets the sets below be compared
    // for equality.
    palette.cameraColors.push_back(engine::Color(static_cast<float>(i), 0, 0, 1));
    palette.ballColorGroups.push_back({{engine::Color(static_cast<float>(i), 0, 0, 1)}});
  }
  std::set<float> colours, groups;
  // With four entries drawn evenly, the chance of missing a given one in 200 draws is 0.75 to the
  // power of 200, or about 1 in 10 to the 25th.
  for (int i = 0; i < 200; ++i) {
    colours.insert(palette.GetRandomCameraColor().x);
    groups.insert(palette.GetRandomBallColorGroup().GetColor(0).x);
  }
  EXPECT_EQ(colours, (std::set<float>{0, 1, 2, 3}));
  EXPECT_EQ(groups, (std::set<float>{0, 1, 2, 3}));
}

// ---------------------------------------------------------------------------------------------
// Bad data

struct BadDataCase {
  // Becomes the last part of the test's name, so it may hold only characters that GoogleTest
  // accepts there, and must be unique in the list.
  const char* name;
  const char* file;  // under the data folder, without ".json"
  const char* json;
  std::vector<std::string> message;  // fragments the error must contain
};

class BadDataTest : public testing_support::TestWorld,
                    public ::testing::WithParamInterface<BadDataCase> {};

TEST_P(BadDataTest, IsRefusedNamingTheFileAndTheEntry) {
  const BadDataCase& c = GetParam();
  TempFolder data("baddata");
  const auto& root = data.path();
  // These supporting files are the same for all cases. The pod, ball and good level are there so
  // that a case fails for its own fault and not for a missing neighbour.
  Write(root / "templates/pods/P.json", R"({"name": "P", "components": [{"type": "Pod"}]})");
  // A template that exists but has neither a Pod nor a Ball, for the cases that refer to the wrong
  // kind of template.
  Write(root / "templates/Crate.json",
        R"({"name": "Crate", "components": [{"type": "Rigidbody"}]})");
  Write(root / "templates/balls/B.json",
        R"({"name": "B", "components": [{"type": "Ball", "Key": "Ball0"}]})");
  // Its component types are a number and an array instead of strings. The loader must report that
  // there is no Ball here and not stumble over the JSON types.
  Write(root / "templates/balls/Odd.json",
        R"({"name": "Odd", "components": [{"type": 5}, {"type": ["Ball"]}]})");
  Write(root / "levels/Good.json",
        R"({"pod": "pods/P", "listBallItems": [{"ball": "balls/B", "amount": 2}]})");
  // A broken level for the list that names it as its second entry. It does no harm to the other
  // cases, which do not load it.
  Write(root / "levels/Negative.json",
        R"({"pod": "pods/P", "listBallItems": [{"ball": "balls/B", "amount": -1}]})");
  // Must be written before the boot, together with the rest of the folder.
  Write(root / (std::string(c.file) + ".json"), c.json);
  engine::EngineOptions options = Defaults();
  options.dataDir = root.string();
  Boot(options);

  const std::string file(c.file);
  std::string error;
  try {
    // Searching backwards from position 0 can match at the start alone, so this asks whether the
    // name begins with the folder. The folder decides which type is loaded.
    if (file.rfind("levels/", 0) == 0) {
      engine->assets().LoadAsset<LevelTable>(file);
    } else if (file.rfind("levellists/", 0) == 0) {
      engine->assets().LoadAsset<SpawnLevelTable>(file);
    } else {
      engine->assets().LoadAsset<Enviroment>(file);
    }
  } catch (const engine::DataError& e) {
    // Copies the text, because the exception is gone after this block. Another type of exception
    // is not caught and fails the test by itself.
    error = e.what();
  }
  // Still empty when nothing was thrown, which means that the bad file was taken.
  ASSERT_FALSE(error.empty()) << "accepted";
  EXPECT_THAT(error, HasSubstr(file + ".json"));
  for (const std::string& fragment : c.message) EXPECT_THAT(error, HasSubstr(fragment));
}

// Indices in the expected messages count from 0, so "listBallItems[1]" is the second item. The
// amount of 201 is the first above the limit of 200. For a list with a bad level the message must
// give the whole trail: the entry in the list, the level's file and the field inside it.
INSTANTIATE_TEST_SUITE_P(
    Files, BadDataTest,
    ::testing::Values(
        BadDataCase{"EmptyBallList",
                    "levels/Bad",
                    R"({"pod": "pods/P", "listBallItems": []})",
                    {"listBallItems", "no ball items"}},
        BadDataCase{"NoBallList", "levels/Bad", R"({"pod": "pods/P"})", {"no ball items"}},
        BadDataCase{"NegativeAmount",
                    "levels/Bad",
                    R"({"pod": "pods/P", "listBallItems": [{"ball": "balls/B", "amount": 1},
                        {"ball": "balls/B", "amount": -2}]})",
                    {"listBallItems[1].amount", "-2 is negative"}},
        BadDataCase{"AmountPastWhatAPodHolds",
                    "levels/Bad",
                    R"({"pod": "pods/P", "listBallItems": [{"ball": "balls/B", "amount": 201}]})",
                    {"listBallItems[0].amount", "201 is more than the 200 balls"}},
        BadDataCase{"ComponentTypeOfAnotherType",
                    "levels/Bad",
                    R"({"pod": "pods/P", "listBallItems": [{"ball": "balls/Odd", "amount": 1}]})",
                    {"listBallItems[0].ball", "'balls/Odd' has no Ball component"}},
        BadDataCase{"NoPod",
                    "levels/Bad",
                    R"({"listBallItems": [{"ball": "balls/B", "amount": 1}]})",
                    {"'pod'", "no pod"}},
        BadDataCase{"MissingPodTemplate",
                    "levels/Bad",
                    R"({"pod": "pods/Nope", "listBallItems": [{"ball": "balls/B", "amount": 1}]})",
                    {"'pod'", "no template named 'pods/Nope'"}},
        BadDataCase{"PodTemplateWithoutAPod",
                    "levels/Bad",
                    R"({"pod": "Crate", "listBallItems": [{"ball": "balls/B", "amount": 1}]})",
                    {"'Crate' has no Pod component"}},
        BadDataCase{"BallItemWithoutABall",
                    "levels/Bad",
                    R"({"pod": "pods/P", "listBallItems": [{"amount": 1}]})",
                    {"listBallItems[0].ball", "no ball template"}},
        BadDataCase{"MissingBallTemplate",
                    "levels/Bad",
                    R"({"pod": "pods/P", "listBallItems": [{"ball": "balls/Nope", "amount": 1}]})",
                    {"listBallItems[0].ball", "no template named 'balls/Nope'"}},
        BadDataCase{"BallTemplateWithoutABall",
                    "levels/Bad",
                    R"({"pod": "pods/P", "listBallItems": [{"ball": "Crate", "amount": 1}]})",
                    {"'Crate' has no Ball component"}},
        BadDataCase{
            "EmptyLevelList", "levellists/Bad", R"({"LevelTables": []})", {"LevelTables", "empty"}},
        BadDataCase{"ListOfABadLevel",
                    "levellists/Bad",
                    R"({"LevelTables": ["levels/Good", "levels/Negative"]})",
                    {"LevelTables[1]", "levels/Negative.json", "listBallItems[0].amount"}},
        BadDataCase{
            "PaletteWithoutColours",
            "palettes/Bad",
            R"({"ballColorGroups": [{"ballColors": ["#ff0000", "#00ff00", "#0000ff", "#ffff00"]}]})",
            {"cameraColors", "no background colours"}},
        BadDataCase{"PaletteWithoutGroups",
                    "palettes/Bad",
                    R"({"cameraColors": ["#ffffff"], "ballColorGroups": []})",
                    {"ballColorGroups", "no ball colour groups"}},
        BadDataCase{"GroupOfThreeColours",
                    "palettes/Bad",
                    R"({"cameraColors": ["#ffffff"], "ballColorGroups": [
                        {"ballColors": ["#ff0000", "#00ff00", "#0000ff", "#ffff00"]},
                        {"ballColors": ["#ff0000", "#00ff00", "#0000ff"]}]})",
                    {"ballColorGroups[1].ballColors", "3 colours"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The shipped content

// CIE L*a*b* of an sRGB colour, for judging how far apart two colours look.
engine::Vector3 Lab(const engine::Color& c) {
  // Undoes the sRGB curve, which is a straight line near black and a power above it, since the
  // weights below apply to linear light. A channel of 0.5 comes out at about 0.21.
  auto linear = [](float v) {
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  const float r = linear(c.x), g = linear(c.y), b = linear(c.z);
  // Converts to CIE XYZ and divides by the D65 white point, so white gives close to 1 for x, y and
  // z. The divisor for y is 1 and is left out.
  const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
  const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
  const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
  // A cube root, with a straight line for small values where the root would be too steep. Black
  // gives 16/116, which makes its lightness 116 * 16/116 - 16 = 0, while white gives 1 and a
  // lightness of 100.
  auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}
float Difference(const engine::Color& a, const engine::Color& b) {
  // The straight distance between the two points in Lab space. Black and white are about 100
  // apart.
  return glm::length(Lab(a) - Lab(b));
}

class ShippedContentTest : public LevelWorld {};

TEST_F(ShippedContentTest, EveryFileChecksAtStartUp) {
  StartGame();
  // Runs on the shipped data of a started game; any exception that gets out fails the test.
  EXPECT_NO_THROW(engine->CheckData());
}

TEST_F(ShippedContentTest, BallColoursStandApartFromEveryBackgroundAndFromEachOther) {
  StartGame();
  const auto palette = engine->assets().LoadAsset<Enviroment>("palettes/Default");
  // These minimums also keep the loops below from passing on empty lists.
  ASSERT_GE(palette->cameraColors.size(), 8u);
  ASSERT_GE(palette->ballColorGroups.size(), 6u);
  // A difference of 30 and more reads as another colour at a glance.
  for (size_t g = 0; g < palette->ballColorGroups.size(); ++g) {
    const auto& colors = palette->ballColorGroups[g].ballColors;
    ASSERT_EQ(colors.size(), 4u) << "group " << g;
    for (size_t i = 0; i < colors.size(); ++i) {
      for (const auto& background : palette->cameraColors) {
        EXPECT_GE(Difference(colors[i], background), 30) << "group " << g << " colour " << i;
      }
      // Starts after `i`, so a colour is not compared with itself and a pair is measured once:
      // four colours make six pairs.
      for (size_t j = i + 1; j < colors.size(); ++j) {
        EXPECT_GE(Difference(colors[i], colors[j]), 30) << "group " << g << ": " << i << ", " << j;
      }
    }
  }
}

// How hard each level plays is measured by the level checker (tools/levelcheck), which plays
// them; here only what the lists are made of.
TEST_F(ShippedContentTest, TheListsUseEveryPodAndTheFirstLevelTeachesOneKind) {
  StartGame();
  const SpawnLevelTable& start = *Creator()->StartList();
  const SpawnLevelTable& loop = *Creator()->LoopList();
  ASSERT_GT(start.GetLevelCount(), 0);
  ASSERT_GT(loop.GetLevelCount(), 0);

  std::set<std::string> pods;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(POD_TEST_DATA_DIR) + "/templates/pods")) {
    // Drops the folder and extension and puts "pods/" in front, so Tube.json becomes "pods/Tube",
    // the form in which the levels name their pod.
    pods.insert("pods/" + entry.path().stem().string());
  }
  std::set<std::string> used;
  // Pods named by several levels fall together in the set, so only whether a pod is used matters,
  // not how often.
  for (int i = 0; i < start.GetLevelCount(); ++i) used.insert(start.GetLevelTable(i)->pod.name());
  for (int i = 0; i < loop.GetLevelCount(); ++i) used.insert(loop.GetLevelTable(i)->pod.name());
  // Equality works both ways: a pod file that no level uses fails, and so does a level whose pod
  // has no file.
  EXPECT_EQ(used, pods) << "every pod is played, and only pods that exist";
  EXPECT_EQ(start.GetLevelTable(0)->GetBallItemsNumber(), 1) << "the first level teaches one kind";
}

}  // namespace
}  // namespace level_test
