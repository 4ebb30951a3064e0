/*
 * Checks how scene data becomes meshes and materials, and how renderers and filters share them.
 * Scenes are loaded from JSON text through a helper that returns the error, with an empty string
 * for success. A table of broken components pins what the messages say. The remaining tests follow
 * one rule from several sides: objects naming the same resource hold the same pointer until one
 * asks for its own, and from then on that one draws a private copy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "tests/render/RenderWorld.h"
#include "tests/support/CaseName.h"

using engine::Material;
using engine::MeshFilter;
using engine::MeshRenderer;

namespace {

class RenderDataTest : public render_test::RenderWorld {
 protected:
  // Gives the root object at a position in the order the scene lists them. The scene must be
  // loaded and the index in range, since neither is checked; the default name is the one the
  // inline scenes here are found under.
  engine::GameObject& Root(int index, const std::string& scene = "Inline1") {
    return engine->GetSceneByName(scene)->roots()[static_cast<size_t>(index)]->gameObject();
  }
};

// One broken component and the two parts of the message it must produce.
struct BadData {
  std::string component;  // one component object of a scene file
  std::string field;      // the field path the message must name
  std::string reason;     // and a fragment of why
};

class BadRenderData : public RenderDataTest, public ::testing::WithParamInterface<BadData> {};

TEST_P(BadRenderData, FailsNamingTheFileObjectAndField) {
  const BadData& c = GetParam();
  // The component is wrapped in a scene with a single object and a single component, so the
  // expected field path can start with components[0] whatever the case.
  const std::string error =
      LoadError(R"({"objects": [{"name": "Thing", "components": [)" + c.component + "]}]}");
  // Stops here if the bad data loaded, as the searches below would then only repeat that failure.
  ASSERT_FALSE(error.empty()) << c.component << " loaded";
  EXPECT_NE(error.find("inline.json"), std::string::npos) << error;
  EXPECT_NE(error.find("object 'Thing'"), std::string::npos) << error;
  // The closing quote is part of the search, so the path must end exactly there: an error reported
  // at material.color does not satisfy a case that expects material.
  EXPECT_NE(error.find("field 'components[0]." + c.field + "'"), std::string::npos) << error;
  EXPECT_NE(error.find(c.reason), std::string::npos) << error;
}

// The rows cover misspelt names, missing files, numbers out of range and lists of the wrong shape.
// In the crossing outline, the edge from (0, 0) to (1, 1) meets the one from (1, 0) to (0, 1) at
// (0.5, 0.5). The path goes as deep as the fault: cullingMask[1] is named because "Default" at
// index 0 is accepted. Huge values such as 2147483647 and 1e300 must be refused by range, not
// wrapped or turned into infinity.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadRenderData,
    ::testing::Values(
        BadData{R"({"type": "MeshFilter", "mesh": "spehre"})", "MeshFilter.mesh", "is not a mesh"},
        BadData{R"({"type": "MeshFilter", "mesh": "sphere:1"})", "MeshFilter.mesh", "segments"},
        BadData{R"({"type": "MeshFilter", "mesh": "outline", "points": [[0, 0], [1, 0]]})",
                "MeshFilter.points", "three points"},
        BadData{
            R"({"type": "MeshFilter", "mesh": "outline", "points": [[0, 0], [1, 1], [1, 0], [0, 1]]})",
            "MeshFilter.points", "crosses itself"},
        BadData{
            R"({"type": "MeshFilter", "mesh": "outline", "points": [[0, 0], [1, 0], [0, 1]], "depth": 0})",
            "MeshFilter.depth", "depth"},
        BadData{R"({"type": "MeshFilter", "mesh": "meshes/BadIndex"})", "MeshFilter.mesh",
                "past the last vertex"},
        BadData{R"({"type": "MeshFilter", "mesh": "meshes/Missing"})", "MeshFilter.mesh",
                "cannot open"},
        BadData{R"({"type": "MeshRenderer", "material": "Nope"})", "MeshRenderer.material",
                "cannot use material 'Nope'"},
        BadData{R"({"type": "MeshRenderer", "material": "TooShiny"})", "MeshRenderer.material",
                "smoothness"},
        BadData{R"({"type": "MeshRenderer", "material": "materials/Typo"})",
                "MeshRenderer.material", "'colour': unknown field"},
        BadData{R"({"type": "MeshRenderer", "material": {"color": "#12"}})",
                "MeshRenderer.material.color", "colour"},
        BadData{R"({"type": "MeshRenderer", "material": {"texture": "textures/none.png"}})",
                "MeshRenderer.material.texture", "no file"},
        BadData{R"({"type": "MeshRenderer", "material": {"texture": "builtin:stripes"}})",
                "MeshRenderer.material.texture", "builtin:dashes"},
        BadData{R"({"type": "Camera", "fieldOfView": 0})", "Camera.fieldOfView",
                "between 0 and 180"},
        BadData{R"({"type": "Camera", "cullingMask": ["Default", "Nowhere"]})",
                "Camera.cullingMask[1]", "unknown layer 'Nowhere'"},
        BadData{R"({"type": "Light", "lightType": "Spot"})", "Light.lightType", "Directional"},
        BadData{R"({"type": "ParticleSystem", "main": {"duration": 0}})",
                "ParticleSystem.main.duration", "0.01"},
        BadData{R"({"type": "ParticleSystem", "main": {"startSpeed": [3, 1]}})",
                "ParticleSystem.main.startSpeed", "min no greater than max"},
        BadData{R"({"type": "ParticleSystem", "emission": {"bursts": [{"count": -1}]}})",
                "ParticleSystem.emission.bursts[0].count", "0 to 100000"},
        BadData{R"({"type": "ParticleSystem", "emission": {"bursts": [{"count": 2147483647}]}})",
                "ParticleSystem.emission.bursts[0].count", "0 to 100000"},
        BadData{R"({"type": "ParticleSystem", "emission": {"bursts": [{"cycles": 2000000000,
                    "interval": 0}]}})",
                "ParticleSystem.emission.bursts[0].cycles", "1 to 10000"},
        BadData{R"({"type": "ParticleSystem", "main": {"startSpeed": 1e300}})",
                "ParticleSystem.main.startSpeed", "number out of range"},
        BadData{R"({"type": "ParticleSystem", "renderMode": "Quads"})", "ParticleSystem.renderMode",
                "Billboard, Sphere"},
        BadData{R"({"type": "Animation", "clip": "Spin", "clips": []})", "Animation.clip",
                "no clip named 'Spin'"},
        BadData{R"({"type": "Animation", "clips": ["animations/Missing"]})", "Animation.clips[0]",
                "cannot use clip 'animations/Missing'"},
        BadData{R"({"type": "Animation", "clips": [{"name": "A", "curves": [{"property": "position",
                    "keys": [{"time": 1, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0, 0]}]}]}]})",
                "Animation.clips[0].curves[0].keys", "must rise"},
        BadData{R"({"type": "Animation", "clips": [{"curves": []}]})", "Animation.clips[0]",
                "needs a \"name\""},
        BadData{R"({"type": "LineStrip", "points": [{"position": [0, 0, 0]}]})", "LineStrip.points",
                "exactly two points"}),
    [](const auto& info) {
      // Named by the component as written, which tells apart two bad values of one field.
      std::string words;
      // Test names allow no punctuation, so a minus sign is spelled out to keep a count of -1 from
      // reading as 1.
      for (const char c : info.param.component)
        words += c == '-' ? std::string(" minus ") : std::string(1, c);
      const std::string type = "\"type\":";
      // Drops the first "type": key, which the components in the table have in common and which
      // would only lengthen the names.
      if (const size_t at = words.find(type); at != std::string::npos) words.erase(at, type.size());
      return testing_support::CaseName(words);
    });

TEST_F(RenderDataTest, RenderersNamingAMaterialShareItUntilOneAsksForItsOwn) {
  // One renderer gives the bare name and the other the path with its folder; both must lead to the
  // same material.
  ASSERT_EQ(LoadError(R"({"objects": [
      {"name": "A", "components": [{"type": "MeshFilter", "mesh": "sphere"},
                                   {"type": "MeshRenderer", "material": "BallRed"}]},
      {"name": "B", "components": [{"type": "MeshFilter", "mesh": "sphere"},
                                   {"type": "MeshRenderer", "material": "materials/BallRed"}]}]})"),
            "");
  auto* a = Root(0).GetComponent<MeshRenderer>();
  auto* b = Root(1).GetComponent<MeshRenderer>();
  const std::shared_ptr<Material> shared = a->sharedMaterial();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(b->sharedMaterial(), shared) << "one material per name and run";
  EXPECT_EQ(shared->name(), "BallRed");
  EXPECT_FLOAT_EQ(shared->smoothness(), 0.85f);

  // The shared one is everyone's: a change shows on both.
  const engine::Color red = shared->color();
  shared->SetColor(engine::Color(0, 1, 0, 1));
  EXPECT_EQ(b->sharedMaterial()->color(), engine::Color(0, 1, 0, 1));
  // The colour is put back because the checks further down compare the copy and the shared
  // material with red.
  shared->SetColor(red);

  // An instance is a copy for one renderer only.
  const std::shared_ptr<Material> own = a->material();
  // The first call to material() makes the copy and puts it in the renderer's slot, which is why
  // sharedMaterial() returns the copy from then on.
  EXPECT_NE(own, shared);
  EXPECT_EQ(a->material(), own) << "asked again, the same instance";
  EXPECT_EQ(a->sharedMaterial(), own) << "the renderer now draws its instance";
  EXPECT_EQ(own->color(), red);
  EXPECT_FLOAT_EQ(own->smoothness(), 0.85f);
  // Blue goes to the copy only; b and the shared material must stay red.
  own->SetColor(engine::Color(0, 0, 1, 1));
  EXPECT_EQ(b->sharedMaterial()->color(), red);
  EXPECT_EQ(shared->color(), red);

  // Setting another material drops the instance; the next request copies the new one.
  a->SetMaterial(b->sharedMaterial());
  EXPECT_EQ(a->sharedMaterial(), shared);
  // Asking again makes a fresh copy, so the earlier instance does not come back.
  EXPECT_NE(a->material(), shared);

  // A renderer without a material makes its instance from the default.
  MeshRenderer& bare = Make("Bare").AddComponent<MeshRenderer>();
  // Must come before the calls to material(), which give the renderer an instance. Reading the
  // shared material does not create one.
  EXPECT_EQ(bare.sharedMaterial(), nullptr);
  // A copy rather than the default itself, so tinting this renderer would not tint others that
  // fall back to the default.
  EXPECT_NE(bare.material(), engine::DefaultMaterial());
  EXPECT_EQ(bare.material()->color(), engine::DefaultMaterial()->color());
}

TEST_F(RenderDataTest, MaterialsAreLoadedOncePerRun) {
  const std::shared_ptr<Material> first = engine::LoadMaterial("Glass");
  EXPECT_EQ(engine::LoadMaterial("materials/Glass"), first);
  EXPECT_TRUE(first->transparent());
  // Sets alpha to 1, so that the 0.35 expected after the restart can only have come from the file.
  first->SetColor(engine::Color(1, 0, 0, 1));
  // Starts a new run on the same data folder, which has to be set again because the options are
  // built from the defaults.
  Boot([] {
    engine::EngineOptions o = Defaults();
    o.dataDir = RENDER_TEST_DATA;
    return o;
  }());
  const std::shared_ptr<Material> again = engine::LoadMaterial("Glass");
  EXPECT_NE(again.get(), nullptr);
  // The old material is still held by first, with alpha 1, so this also shows that it was not
  // handed out again.
  EXPECT_NEAR(again->color().w, 0.35f, 1e-6f) << "a new run reads the file afresh";
}

TEST_F(RenderDataTest, FiltersShareNamedMeshesAndCopyOnWrite) {
  // Two filters name the same built-in mesh, one names a mesh file, and the last carries its own
  // outline in the data.
  ASSERT_EQ(LoadError(R"({"objects": [
      {"name": "A", "components": [{"type": "MeshFilter", "mesh": "icosphere:1:flat"}]},
      {"name": "B", "components": [{"type": "MeshFilter", "mesh": "icosphere:1:flat"}]},
      {"name": "C", "components": [{"type": "MeshFilter", "mesh": "meshes/Tri"}]},
      {"name": "D", "components": [{"type": "MeshFilter", "mesh": "outline", "depth": 0.5,
                                    "points": [[0, 0], [2, 0], [2, 1], [0, 1]]}]}]})"),
            "");
  auto* a = Root(0).GetComponent<MeshFilter>();
  auto* b = Root(1).GetComponent<MeshFilter>();
  ASSERT_NE(a->sharedMesh(), nullptr);
  EXPECT_EQ(a->sharedMesh(), b->sharedMesh());
  // One subdivision splits the 20 faces of an icosahedron into 80 triangles, and flat shading
  // gives each its own three corners: 80 * 3 = 240.
  EXPECT_EQ(a->sharedMesh()->vertices.size(), 240u);
  EXPECT_EQ(a->GetSharedMesh(), a->sharedMesh()) << "what a mesh collider reads";

  // Tinting one object's mesh the way the framework's ChangeMeshColor does.
  const std::shared_ptr<engine::Mesh> own = a->mesh();
  EXPECT_NE(own, b->sharedMesh());
  EXPECT_EQ(a->sharedMesh(), own);
  // One colour per vertex, so the list has the same length as the vertices.
  own->colors.assign(own->vertices.size(), engine::Color(1, 0, 0, 1));
  // The colours were written straight into the mesh's list, so the change has to be announced by
  // hand.
  own->MarkChanged();
  EXPECT_TRUE(b->sharedMesh()->colors.empty());
  // Editing the copy does not cause another copy; the filter keeps the one it has.
  EXPECT_EQ(a->mesh(), own);

  const auto* tri = Root(2).GetComponent<MeshFilter>()->sharedMesh().get();
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(tri->indices.size(), 3u);
  // An assertion and not an expectation, since the next check reads element 0.
  ASSERT_EQ(tri->normals.size(), 3u);
  EXPECT_LT(glm::distance(tri->normals[0], engine::Vector3(0, 0, -1)), 1e-5f)
      << "a clockwise triangle faces the camera";

  const auto* box = Root(3).GetComponent<MeshFilter>()->sharedMesh().get();
  ASSERT_NE(box, nullptr);
  // The outline gives x and y, from (0, 0) to (2, 1). The depth of 0.5 is split evenly about z =
  // 0, giving -0.25 to 0.25.
  EXPECT_EQ(box->BoundsMin(), engine::Vector3(0, 0, -0.25f));
  EXPECT_EQ(box->BoundsMax(), engine::Vector3(2, 1, 0.25f));
}

TEST_F(RenderDataTest, CodeCanRenameTheMeshAndBadNamesLeaveItAsItWas) {
  MeshFilter& f = Make("F").AddComponent<MeshFilter>();
  EXPECT_TRUE(f.SetMeshName("box"));
  const auto box = f.sharedMesh();
  std::string error;
  // A refused name must change neither the mesh nor the name reported, so a caller can try a name
  // and carry on with the old mesh if it fails.
  EXPECT_FALSE(f.SetMeshName("boxx", &error));
  EXPECT_NE(error.find("is not a mesh"), std::string::npos);
  EXPECT_EQ(f.sharedMesh(), box);
  EXPECT_EQ(f.meshName(), "box");
  // Two points enclose no area. The outline is refused and the box stays.
  EXPECT_FALSE(f.SetOutline({{0, 0}, {1, 0}}, 1, &error));
  EXPECT_EQ(f.sharedMesh(), box);
  // The error argument may be left out, as here.
  EXPECT_TRUE(f.SetOutline({{0, 0}, {1, 0}, {0, 1}}, 1));
  // A triangle pulled into a prism has two caps of 3 vertices and three sides of 4, which makes 6
  // + 12 = 18. Corners are not shared between faces, so each face can have its own normal.
  EXPECT_EQ(f.sharedMesh()->vertices.size(), 18u);
}

}  // namespace

// The renderer may hold the only reference to its shared material when it makes its own copy.
TEST_F(RenderDataTest, OwnCopyOfAMaterialOnlyThisRendererHeld) {
  engine::GameObject& o = engine->CreateObject("Solo");
  auto& r = o.AddComponent<MeshRenderer>();
  auto only = std::make_shared<Material>();
  only->SetName("Solo");
  // Moving the pointer in leaves the renderer as the only owner, with no reference in the test to
  // keep the material alive.
  r.SetMaterial(std::move(only));
  // The copy has to be finished before the renderer lets go of the original; released first, the
  // original would be destroyed while it is still being read.
  const auto& own = r.material();
  ASSERT_NE(own, nullptr);
  // The copy's name shows both that the original was read intact and that this is an instance of
  // it.
  EXPECT_EQ(own->name(), "Solo (Instance)");
}
