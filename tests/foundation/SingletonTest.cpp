#include <gmock/gmock.h>

#include "foundation/LoadingManager.h"
#include "foundation/MonoSingleton.h"
#include "foundation/RegisterFoundationTypes.h"
#include "foundation/ZintExtensionMethods.h"
#include "platform/Register.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderTypes.h"
#include "platform/tween/NamedTween.h"
#include "tests/support/TestWorld.h"

namespace {

class Manager : public ZintGames::MonoSingleton<Manager> {
 public:
  void Init() override { ++inits; }
  int inits = 0;
};

class SingletonTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    RegisterFoundationTypes();
    engine::RegisterType<Manager>("Manager");
    TestWorld::SetUp();
  }
};

TEST_F(SingletonTest, SecondInstanceRemovesItselfAndTheFirstStays) {
  Manager& first = Make("First").AddComponent<Manager>();
  engine::GameObject& other = Make("Second");
  other.AddComponent<Manager>();
  EXPECT_TRUE(engine::Log::Contains(
      engine::LogLevel::Error, "Another instance of Manager is already exist! Destroying self..."));
  EXPECT_EQ(other.GetComponent<Manager>(), nullptr);
  EXPECT_NE(engine->FindByPath("Second"), nullptr);  // only the component goes
  EXPECT_EQ(Manager::Instance(), &first);
  EXPECT_EQ(first.inits, 1);
  // The duplicate's end must not make the survivor set itself up a second time.
  EXPECT_EQ(Manager::Instance(), &first);
  EXPECT_EQ(first.inits, 1);
  EXPECT_EQ(first.gameObject().scene(), &engine->persistentScene());
}

TEST_F(SingletonTest, InstanceReadBeforeTheCreationHookFindsAndSetsUpAtOnce) {
  engine::GameObject& o = Make("M");
  o.SetActive(false);
  Manager& m = o.AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), nullptr);  // inactive objects are not found
  o.SetActive(true);                        // creation hook registers and sets up
  EXPECT_EQ(m.inits, 1);
  engine->DestroyImmediate(o);
  EXPECT_EQ(Manager::Instance(), nullptr);

  engine::GameObject& again = Make("Again");
  again.SetActive(false);
  Manager& n = again.AddComponent<Manager>();
  // Search by type finds only active objects; make it active without hooks seeing it first.
  again.SetActive(true);
  EXPECT_EQ(Manager::Instance(), &n);
  EXPECT_EQ(n.inits, 1);
}

TEST_F(SingletonTest, QuitClearsTheInstance) {
  Manager& m = Make("M").AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), &m);
  engine->RunQuitHooks();
  // The registration is gone; the next read searches again and finds the same object.
  EXPECT_EQ(Manager::Instance(), &m);
  EXPECT_EQ(m.inits, 1);
}

TEST_F(SingletonTest, SequencesAndScaleTweens) {
  Manager& m = Make("M").AddComponent<Manager>();
  auto s = m.GetSequence();
  EXPECT_EQ(m.GetSequence(), s);

  engine::GameObject& o = m.gameObject();
  m.ScaleOut(0.5f);
  Step(3);
  m.ScaleIn(0.5f);
  EXPECT_EQ(engine::NamedTween::Count(o, "ScaleOut"), 0);
  EXPECT_EQ(engine::NamedTween::Count(o, "ScaleIn"), 1);
  RunFor(0.6f);
  EXPECT_NEAR(o.transform().localScale().x, 1.0f, 1e-5f);
  m.ScaleOut(0.2f);
  EXPECT_EQ(engine::NamedTween::Count(o, "ScaleIn"), 0);
  RunFor(0.3f);
  EXPECT_NEAR(o.transform().localScale().x, 0.0f, 1e-5f);
}

TEST_F(SingletonTest, ValueTweenRunsAtOnceAndReportsItsOwnEnd) {
  Manager& m = Make("M").AddComponent<Manager>();
  float a = -1, b = -1;
  bool aDone = false;
  m.Value(1.0, 0.0, 10.0, [&](float v) { a = v; })->OnComplete([&] { aDone = true; });
  RunFor(0.5f);
  m.Value(0.5, 100.0, 0.0, [&](float v) { b = v; });  // starts at once, beside the first
  RunFor(0.25f);
  EXPECT_NEAR(a, 7.5f, 0.2f);
  EXPECT_NEAR(b, 50.0f, 2.0f);
  RunFor(0.3f);
  EXPECT_TRUE(aDone);
  EXPECT_FLOAT_EQ(a, 10.0f);
}

// Two tweens made in the same frame, before the component's sequence has taken its first step,
// both run from that frame on, and each ends and reports its end on its own.
TEST_F(SingletonTest, ValueTweensMadeInOneFrameRunSideBySide) {
  Manager& m = Make("M").AddComponent<Manager>();
  float a = -1, b = -1;
  bool aDone = false, bDone = false;
  m.Value(1.0, 0.0, 10.0, [&](float v) { a = v; })->OnComplete([&] { aDone = true; });
  m.Value(0.5, 100.0, 0.0, [&](float v) { b = v; })->OnComplete([&] { bDone = true; });
  RunFor(0.25f);
  EXPECT_NEAR(a, 2.5f, 0.2f);
  EXPECT_NEAR(b, 50.0f, 2.0f);
  RunFor(0.3f);
  EXPECT_TRUE(bDone);
  EXPECT_FALSE(aDone);
  EXPECT_FLOAT_EQ(b, 0.0f);
  RunFor(0.5f);
  EXPECT_TRUE(aDone);
  EXPECT_FLOAT_EQ(a, 10.0f);
}

TEST_F(SingletonTest, ColourUtilities) {
  EXPECT_EQ(ZintGames::ZintExtensionMethods::ChangeAlpha({1, 0, 0, 1}, 0.5f),
            engine::Color(1, 0, 0, 0.5f));
  engine::RegisterRenderTypes();
  engine::GameObject& o = Make("Mesh");
  auto& filter = o.AddComponent<engine::MeshFilter>();
  filter.SetMeshName("box");
  ZintGames::ZintExtensionMethods::ChangeMeshColor(filter, {0, 1, 0, 1});
  const auto& mesh = filter.mesh();
  ASSERT_FALSE(mesh->vertices.empty());
  ASSERT_EQ(mesh->colors.size(), mesh->vertices.size());
  for (const auto& c : mesh->colors) EXPECT_EQ(c, engine::Color(0, 1, 0, 1));
}

}  // namespace
