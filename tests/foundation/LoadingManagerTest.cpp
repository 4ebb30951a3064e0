/*
 * Checks which scenes the loading manager opens, and in what order, by listing the engine's scenes
 * by name after a few steps. The manager is activated in a scene called Boot and does its loading
 * during the following steps, so a test has to step before it looks. PreviousScene holds the scene
 * that the next LoadScene call replaces.
 */
#include <gmock/gmock.h>

#include "foundation/LoadingManager.h"
#include "foundation/RegisterFoundationTypes.h"
#include "tests/support/TestWorld.h"

using ZintGames::LoadingManager;

namespace {

class LoadingManagerTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    RegisterFoundationTypes();
    TestWorld::SetUp();
  }
  // The boot scene with its manager, configured before its hooks run.
  LoadingManager& Boot(std::vector<std::string> permanent, bool async = false) {
    engine::Scene& boot = engine->CreateScene("Boot");
    (void)boot;
    engine::GameObject& o = Make("LoadingManager");
    o.SetActive(false);
    LoadingManager& m = o.AddComponent<LoadingManager>();
    m.PermanentScene = std::move(permanent);
    m.LoadAsync = async;
    o.SetActive(true);
    return m;
  }
  std::vector<std::string> Loaded() const {
    std::vector<std::string> names;
    for (int i = 0; i < engine->sceneCount(); ++i) names.push_back(engine->GetSceneAt(i)->name());
    return names;
  }
};

TEST_F(LoadingManagerTest, FixesFrameRateAndSleepOnCreation) {
  Boot({});
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NeverSleep);
}

TEST_F(LoadingManagerTest, LoadsTheInitialSceneFirstThenThePermanentOnes) {
  LoadingManager& m = Boot({"PermA", "PermB"});
  EXPECT_EQ(m.InitialScene, "Menu");
  Step();
  EXPECT_THAT(Loaded(), ::testing::ElementsAre("Boot", "Menu", "PermA", "PermB"));
  EXPECT_EQ(m.PreviousScene, "Menu");
}

TEST_F(LoadingManagerTest, EmptyPermanentListLoadsOnlyTheInitialScene) {
  Boot({});
  Step();
  EXPECT_THAT(Loaded(), ::testing::ElementsAre("Boot", "Menu"));
}

// The permanent scene is there after one step while Menu is still loading, so the order differs
// from a direct load. A routine count of 0 shows that the background load has ended.
TEST_F(LoadingManagerTest, BackgroundLoadCompletesOverFrames) {
  Boot({"PermA"}, true);
  Step();
  EXPECT_THAT(Loaded(), ::testing::ElementsAre("Boot", "PermA"));
  Step(3);
  EXPECT_THAT(Loaded(), ::testing::ElementsAre("Boot", "PermA", "Menu"));
  EXPECT_EQ(engine->routines().count(), 0u);
}

// With Other already open, Menu is not loaded, and Other becomes the scene to replace later.
TEST_F(LoadingManagerTest, WithScenesAlreadyOpenNothingIsLoadedButThePermanentScenes) {
  engine->CreateScene("Boot");
  engine->LoadScene("Other");
  engine::GameObject& o = Make("LoadingManager");
  o.SetActive(false);
  LoadingManager& m = o.AddComponent<LoadingManager>();
  m.PermanentScene = {"PermA"};
  o.SetActive(true);
  Step();
  EXPECT_THAT(Loaded(), ::testing::ElementsAre("Boot", "Other", "PermA"));
  EXPECT_EQ(m.PreviousScene, "Other");
}

// Menu goes, Boot and PermA stay, and the new scene joins at the end of the list.
TEST_F(LoadingManagerTest, LoadSceneSwapsOnlyThePreviousScene) {
  LoadingManager& m = Boot({"PermA"});
  Step();
  m.LoadScene("Other");
  Step();
  EXPECT_THAT(Loaded(), ::testing::ElementsAre("Boot", "PermA", "Other"));
  EXPECT_EQ(m.PreviousScene, "Other");
}

}  // namespace
