/*
 * Checks how scene and template JSON becomes live objects, and how faulty JSON is refused. Probe
 * components record their hook calls in a shared journal, which the fixture empties before each
 * test. The tests load scenes or instantiate templates, step frames where work is deferred, and
 * then compare the objects found by path with the expected fields, parents and journal entries.
 * Tests that need data of their own write it to a temporary folder and call Boot with dataDir
 * pointing there before they load anything.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "platform/AssetDatabase.h"
#include "platform/DataError.h"
#include "platform/Register.h"
#include "tests/platform/Probe.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWorld.h"

using probe::Journal;
using probe::Probe;

namespace {

class SceneTest : public testing_support::TestWorld {
 protected:
  // The probe types are registered before the base set-up, and the journal is emptied after it, so
  // hooks that ran during set-up cannot be mistaken for the test's own.
  void SetUp() override {
    probe::RegisterProbeTypes();
    TestWorld::SetUp();
    Journal().clear();
  }
};

TEST_F(SceneTest, LoadingReadsFieldsResolvesReferencesAndBuildsTemplates) {
  engine->LoadScene("Arena");
  engine::GameObject* root = engine->FindByPath("Root");
  ASSERT_NE(root, nullptr);
  Probe& p = *root->GetComponent<Probe>();
  EXPECT_EQ(p.number, 3);
  EXPECT_FLOAT_EQ(p.speed, 1.5f);
  EXPECT_EQ(p.offset, engine::Vector3(0, 1, 0));
  EXPECT_EQ(p.values, (std::vector<int>{1, 2, 3}));
  // The file gives references as object paths, so the loaded pointer must be the very object that
  // a lookup by path returns.
  EXPECT_EQ(p.other.Get(), engine->FindByPath("Root/Child"));
  EXPECT_EQ(p.peer->label, "second");
  ASSERT_TRUE(p.spawn);
  EXPECT_EQ(p.spawn.name(), "Thing");

  engine::GameObject* child = engine->FindByPath("Root/Child");
  EXPECT_EQ(child->tag, "Floor");
  EXPECT_EQ(child->layer, 5);
  EXPECT_EQ(child->transform().position(), engine::Vector3(1, 2, 0));
  // The plain lookup misses Hidden and the one with the second argument set finds it, so a null
  // from the short form does not prove that an object is absent.
  EXPECT_EQ(engine->FindByPath("Root/Hidden"), nullptr);
  EXPECT_NE(engine->FindByPath("Root/Hidden", true), nullptr);

  // The template instance keeps its own references and takes the scene's overrides.
  engine::GameObject* copy = engine->FindByPath("Copy");
  ASSERT_NE(copy, nullptr);
  Probe& cp = *copy->GetComponent<Probe>();
  EXPECT_EQ(cp.label, "copy");
  // The reference was written inside the template and must land on this copy's own Part, not on a
  // Part shared between instances.
  EXPECT_EQ(cp.other.Get(), engine->FindByPath("Copy/Part"));
  EXPECT_EQ(copy->transform().localScale(), engine::Vector3(2));
  // This is a world position: the copy's scale of 2 doubles Part's local height of 1, which gives
  // the 2 here.
  EXPECT_EQ(copy->transform().Find("Part")->position(), engine::Vector3(5, 2, 0));
}

TEST_F(SceneTest, AllCreatedAndActivatedHooksRunBeforeAnyStart) {
  engine->LoadScene("Arena");
  Step();
  const auto& j = Journal();
  const auto firstStart = std::find_if(j.begin(), j.end(), [](const std::string& s) {
    return s.find(".Start") != std::string::npos;
  });
  // Without a Start in the journal the loop below would check nothing and pass, so the test stops
  // here instead.
  ASSERT_NE(firstStart, j.end());
  for (auto it = firstStart; it != j.end(); ++it) {
    EXPECT_EQ(it->find(".Awake"), std::string::npos) << *it;
    EXPECT_EQ(it->find(".OnEnable"), std::string::npos) << *it;
  }
  // The loop would accept an Awake that came before the first Start, so the hidden object's is
  // counted over the whole journal.
  EXPECT_EQ(std::count(j.begin(), j.end(), "hidden.Awake"), 0);
}

TEST_F(SceneTest, InstantiateBuildsAFreshCopyEachTimeAndAChildOnItsOwn) {
  auto tmpl = engine->assets().GetTemplate("Thing");
  engine::GameObject& a = engine->Instantiate(*tmpl);
  engine::GameObject& b = engine->Instantiate(*tmpl);
  EXPECT_NE(&a, &b);
  // Each instance must point at its own Part. If references were resolved once for the template,
  // both copies would share a target.
  EXPECT_EQ(a.GetComponent<Probe>()->other.Get(), &a.transform().Find("Part")->gameObject());
  EXPECT_EQ(b.GetComponent<Probe>()->other.Get(), &b.transform().Find("Part")->gameObject());

  engine::GameObject& parent = Make("Parent");
  parent.transform().SetLocalPosition({10, 0, 0});
  // The part after # picks a child of the template, which is then built without the rest of Thing.
  auto part = engine->assets().GetTemplate("Thing#Part");
  engine::GameObject& p = engine->Instantiate(*part, &parent.transform());
  EXPECT_EQ(p.name, "Part");
  EXPECT_EQ(p.transform().parent(), &parent.transform());
  // The new object keeps its local position (0, 1, 0) under the parent at (10, 0, 0), which makes
  // (10, 1, 0) in the world.
  EXPECT_EQ(p.transform().position(), engine::Vector3(10, 1, 0));
  EXPECT_EQ(p.transform().childCount(), 0);
  EXPECT_EQ(engine->assets().FindTemplate("Thing#Nope"), nullptr);
  // Arena exists as a scene, but a template name is not a path that can step out to it.
  // FindTemplate answers null for a name it cannot match.
  EXPECT_EQ(engine->assets().FindTemplate("../scenes/Arena"), nullptr);
}

TEST_F(SceneTest, AsyncLoadTakesSeveralFramesAndUnloadRemovesTheScene) {
  // The call itself loads nothing visible. The operation is still open after one frame and done
  // after the second, and until then no object of the scene can be found.
  auto op = engine->LoadSceneAsync("Empty");
  EXPECT_FALSE(op->isDone);
  Step();
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(engine->FindByPath("Lonely"), nullptr);
  Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_NE(engine->FindByPath("Lonely"), nullptr);
  EXPECT_EQ(engine->sceneCount(), 1);

  auto unload = engine->UnloadSceneAsync("Empty");
  // Unloading is deferred too: the object outlives the call and goes in the next frame, with its
  // OnDestroy as the last journal entry.
  EXPECT_NE(engine->FindByPath("Lonely"), nullptr);
  Step();
  EXPECT_TRUE(unload->isDone);
  EXPECT_EQ(engine->FindByPath("Lonely"), nullptr);
  EXPECT_EQ(engine->sceneCount(), 0);
  EXPECT_EQ(Journal().back(), "lonely.OnDestroy");
}

TEST_F(SceneTest, ObjectsKeptAcrossLoadsSurviveTheirSceneAndDoNotCount) {
  engine->LoadScene("Empty");
  engine::GameObject* lonely = engine->FindByPath("Lonely");
  engine::GameObject::DontDestroyOnLoad(*lonely);
  // The object now belongs to the persistent scene, which sceneCount leaves out: after the unload
  // the count is 0 although the object is still found, at the same address.
  EXPECT_EQ(lonely->scene(), &engine->persistentScene());
  engine->UnloadSceneAsync("Empty");
  Step();
  EXPECT_EQ(engine->sceneCount(), 0);
  EXPECT_EQ(engine->FindByPath("Lonely"), lonely);
  EXPECT_EQ(engine::FindObjectOfType<Probe>(), lonely->GetComponent<Probe>());
}

TEST_F(SceneTest, MissingSceneIsReported) {
  EXPECT_THROW(engine->LoadScene("Nowhere"), engine::DataError);
  // The direct load throws, but the deferred one reports through the log and returns an operation
  // that is already done, so a caller waiting on it is not left waiting.
  auto op = engine->LoadSceneAsync("Nowhere");
  EXPECT_TRUE(op->isDone);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Nowhere"));
}

// A template is looked up by its name and its children's names before it is built; a name that
// is not text names no template and no child, and says so instead of ending the program.
TEST_F(SceneTest, NamesOfAnotherTypeAreRefusedOrMatchNothing) {
  namespace fs = std::filesystem;
  const testing_support::TempFolder folder("names");
  fs::create_directories(folder.path() / "templates");
  std::ofstream(folder.path() / "templates/Odd.json") << R"({"name": 5})";
  std::ofstream(folder.path() / "templates/Kids.json")
      << R"({"name": "Kids", "children": [{"name": 7}, {"name": "Kid"}]})";
  auto options = Defaults();
  options.dataDir = folder.string();
  Boot(options);
  // The message matters as well as the type, so the error is caught by hand; ADD_FAILURE covers
  // the case where nothing is thrown.
  try {
    engine->assets().FindTemplate("Odd");
    ADD_FAILURE() << "a template named 5 was taken";
  } catch (const engine::DataError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("templates/Odd.json: field 'name'"));
  }
  EXPECT_NE(engine->assets().FindTemplate("Kids#Kid"), nullptr);
  // The number 7 is not turned into text for the comparison, so the first child cannot be looked
  // up, yet it does not stop Kid after it from being found.
  EXPECT_EQ(engine->assets().FindTemplate("Kids#7"), nullptr);
  // Built, the child named by a number is refused with its place.
  EXPECT_THROW(engine->Instantiate(*engine->assets().GetTemplate("Kids")), engine::DataError);
}

TEST_F(SceneTest, ReparentingKeepsTheWorldPoseOrTakesTheParentsSpace) {
  engine::GameObject& a = Make("A");
  engine::GameObject& b = Make("B");
  a.transform().SetLocalPosition({1, 0, 0});
  a.transform().SetLocalScale({2, 2, 2});
  b.transform().SetLocalPosition({0, 3, 0});
  // Passing true keeps the world pose. Under A at (1, 0, 0) with scale 2, B's world position (0,
  // 3, 0) becomes local (-0.5, 1.5, 0), and its scale becomes 0.5.
  b.transform().SetParent(&a.transform(), true);
  EXPECT_NEAR(glm::distance(b.transform().position(), engine::Vector3(0, 3, 0)), 0, 1e-5f);
  EXPECT_NEAR(b.transform().localScale().x, 0.5f, 1e-6f);
  b.transform().SetParent(nullptr, true);
  // Passing false keeps the local values instead. B was detached at (0, 3, 0), so under A it lands
  // at (1, 0, 0) + 2 * (0, 3, 0) = (1, 6, 0).
  b.transform().SetParent(&a.transform(), false);
  EXPECT_NEAR(glm::distance(b.transform().position(), engine::Vector3(1, 6, 0)), 0, 1e-5f);
  EXPECT_EQ(engine->FindByPath("A/B"), &b);
}

// Faulty data files: each must fail with the file, the object path and the field.
struct BadData {
  const char* name;
  std::string json;
  // A part of the message, not the whole of it; the file name is checked separately.
  const char* expected;
};

// `depth` objects, each the only child of the one before.
std::string NestedChildren(int depth) {
  // Depth 2 gives an object N whose children list holds another N with an empty list. The second
  // loop closes the list and the object of each level.
  std::string json = R"({"objects":[)";
  for (int i = 0; i < depth; ++i) json += R"({"name":"N","children":[)";
  for (int i = 0; i < depth; ++i) json += "]}";
  return json + "]}";
}

// A list field whose one value is `depth` arrays deep.
std::string NestedArrays(int depth) {
  // Depth 2 puts [[]] in the values field. The brackets must balance, or the case would fail as
  // bad syntax and not for its depth.
  return R"({"objects":[{"name":"A","components":[{"type":"Probe","values":)" +
         std::string(depth, '[') + std::string(depth, ']') + "}]}]}";
}

// Names the case in a failure's message instead of dumping its bytes.
inline void PrintTo(const BadData& c, std::ostream* os) {
  *os << c.name;
}

class BadDataTest : public SceneTest, public ::testing::WithParamInterface<BadData> {};

TEST_P(BadDataTest, NamesTheFileTheObjectAndTheField) {
  namespace fs = std::filesystem;
  const testing_support::TempFolder folder("bad");
  const fs::path& dir = folder.path();
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "templates");
  // One sound template is present, so the Ghost cases fail because that name is missing and not
  // because the folder holds no templates.
  fs::copy_file(fs::path(POD_TEST_FIXTURES) / "templates/Thing.json", dir / "templates/Thing.json",
                fs::copy_options::overwrite_existing);
  std::ofstream(dir / "scenes/Bad.json") << GetParam().json;
  auto options = Defaults();
  options.dataDir = dir.string();
  Boot(options);
  try {
    engine->LoadScene("Bad");
    ADD_FAILURE() << "no error for " << GetParam().name;
  } catch (const engine::DataError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("Bad.json"), std::string::npos) << what;
    EXPECT_NE(what.find(GetParam().expected), std::string::npos) << what;
  }
  // The check of the data as a whole must refuse the same file without the scene being loaded by
  // name.
  EXPECT_THROW(engine->CheckData(), engine::DataError);
  fs::remove_all(dir);
}

// The number cases step through separate limits: 1e400 does not fit a double, -1e300 fits a double
// but not a float, and -2e6 fits a float but passes the limit of a million. The depth cases do the
// same. NestedChildren(100) nests 2 + 2 * 100 = 202 JSON levels, under the limit of 256, so it
// reaches the limit of 64 objects; 5000 children exceed the 256 first.
INSTANTIATE_TEST_SUITE_P(
    Files, BadDataTest,
    ::testing::Values(
        BadData{"syntax", "{\"objects\": [", "not valid JSON"},
        BadData{"no objects", "{}", "\"objects\""},
        BadData{
            "wrong type",
            R"({"objects":[{"name":"A","children":[{"name":"B","components":[{"type":"Probe","number":"three"}]}]}]})",
            "object 'A/B': field 'components[0].Probe.number': expected a whole number"},
        BadData{"unknown field",
                R"({"objects":[{"name":"A","components":[{"type":"Probe","nmber":3}]}]})",
                "field 'components[0].Probe.nmber': unknown field"},
        BadData{"unknown type", R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})",
                "unknown component type 'Nope'"},
        BadData{"dangling ref",
                R"({"objects":[{"name":"A","components":[{"type":"Probe","other":"A/Gone"}]}]})",
                "field 'components[0].Probe.other': no object at path 'A/Gone'"},
        BadData{"bad vector",
                R"({"objects":[{"name":"A","components":[{"type":"Probe","offset":[1,2]}]}]})",
                "field 'components[0].Probe.offset': expected an array of 3 numbers"},
        BadData{"bad list item",
                R"({"objects":[{"name":"A","components":[{"type":"Probe","values":[1,"x"]}]}]})",
                "field 'components[0].Probe.values[1]'"},
        BadData{"missing template", R"({"objects":[{"name":"A","template":"Ghost"}]})",
                "no template named 'Ghost'"},
        BadData{"missing template of a child",
                R"({"objects":[{"name":"A","children":[{"name":"B","template":"Ghost"}]}]})",
                "object 'A/B': field 'template': no template named 'Ghost'"},
        BadData{"missing template field",
                R"({"objects":[{"name":"A","components":[{"type":"Probe","spawn":"Ghost"}]}]})",
                "field 'components[0].Probe.spawn': no template named 'Ghost'"},
        BadData{"bad layer", R"({"objects":[{"name":"A","layer":"Nope"}]})", "unknown layer"},
        BadData{"unknown key", R"({"objects":[{"name":"A","colour":1}]})", "unknown object key"},
        BadData{"number beyond a double",
                R"({"objects":[{"name":"A","components":[{"type":"Probe","speed":1e400}]}]})",
                "a number out of range"},
        BadData{"number beyond a float",
                R"({"objects":[{"name":"A","components":[{"type":"Probe","speed":-1e300}]}]})",
                "field 'components[0].Probe.speed': number out of range"},
        BadData{"vector beyond a float",
                R"({"objects":[{"name":"A","components":[{"type":"Probe","offset":[0,1e39,0]}]}]})",
                "field 'components[0].Probe.offset': number out of range"},
        BadData{"scale beyond a float", R"({"objects":[{"name":"A","scale":1e300}]})",
                "field 'scale': number out of range"},
        BadData{"scale past a thousand", R"({"objects":[{"name":"A","scale":[1, 1001, 1]}]})",
                "field 'scale': expected a scale from -1000 to 1000"},
        BadData{"number past a million",
                R"({"objects":[{"name":"A","components":[{"type":"Probe","speed":-2e6}]}]})",
                "field 'components[0].Probe.speed': number out of range (beyond"},
        BadData{"vector past a million", R"({"objects":[{"name":"A","position":[0,1e7,0]}]})",
                "field 'position': number out of range (beyond"},
        BadData{"name of another type", R"({"objects":[{"name":"A","children":[{"name":[1]}]}]})",
                "object 'A': field 'name': expected a string"},
        BadData{"component type of another type",
                R"({"objects":[{"name":"A","components":[{"type":{"name":"Probe"}}]}]})",
                "field 'components[0]': a component needs a \"type\""},
        BadData{
            "whole number beyond int64",
            R"({"objects":[{"name":"A","components":[{"type":"Probe","number":18446744073709551615}]}]})",
            "field 'components[0].Probe.number': number out of range"},
        BadData{"children nested too deep", NestedChildren(100), "objects nest deeper than 64"},
        BadData{"children nested thousands deep", NestedChildren(5000),
                "nested deeper than 256 levels"},
        BadData{"arrays nested too deep", NestedArrays(100000), "nested deeper than 256 levels"}),
    [](const auto& info) {
      // Googletest takes only letters, digits and underscores in a test name, so "no objects"
      // becomes no_objects. Two case names must not become equal this way. The cast is needed
      // because isalnum is undefined for negative char values.
      std::string n = info.param.name;
      for (char& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n;
    });

}  // namespace

namespace {

// A hook that looks for a later object of its own scene must find it.
class Seeker : public engine::Component {
 public:
  // Awake runs inside LoadScene, so the answer is kept in a field for the test to read afterwards.
  void Awake() override { found = engine::FindObjectOfType<probe::Probe>() != nullptr; }
  bool found = false;
};

TEST_F(SceneTest, HooksDuringALoadFindObjectsLaterInTheSameScene) {
  // The type must be known before the scene is loaded, since an unknown component type is an
  // error.
  engine::RegisterType<Seeker>("Seeker");
  namespace fs = std::filesystem;
  const testing_support::TempFolder folder("seek");
  const fs::path& dir = folder.path();
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes/Seek.json")
      << R"({"objects":[{"name":"A","components":[{"type":"Seeker"}]},
                        {"name":"B","components":[{"type":"Probe","label":"b"}]}]})";
  auto options = Defaults();
  options.dataDir = dir.string();
  Boot(options);
  engine->LoadScene("Seek");
  // A stands before B in the file, so A's Awake can find B's Probe only if B was built before that
  // hook ran.
  EXPECT_TRUE(engine->FindByPath("A")->GetComponent<Seeker>()->found);
  fs::remove_all(dir);
}

}  // namespace
