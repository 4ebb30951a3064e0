/*
 * Checks the scene names while its data is read, then at start opens the initial scene and the
 * permanent ones, and later swaps one scene for another. PreviousScene links these steps: the
 * initial load sets it, and LoadScene unloads the scene it names. The initial load must therefore
 * come before the first swap.
 */
#include "foundation/LoadingManager.h"

#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Time.h"

namespace ZintGames {

void LoadingManager::CheckData(engine::ReadContext& ctx) const {
  const auto check = [&ctx](const std::string& name) {
    const std::string file = "scenes/" + name + ".json";
    engine::AssetDatabase& assets = engine::CurrentAssets();
    // A name with ".." could lead out of the scenes folder, so it is refused even if such a file
    // exists.
    if (name.empty() || name.find("..") != std::string::npos || !assets.Exists(file))
      ctx.Fail("no scene named '" + name + "' (expected the file " + assets.PathOf(file) + ")");
  };
  {
    engine::FieldScope field(ctx, "InitialScene");
    check(InitialScene);
  }
  engine::FieldScope field(ctx, "PermanentScene");
  for (size_t i = 0; i < PermanentScene.size(); ++i) {
    engine::FieldScope entry(ctx, "[" + std::to_string(i) + "]");
    check(PermanentScene[i]);
  }
}

void LoadingManager::Awake() {
  engine::Application::SetTargetFrameRate(60);
  engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
}

void LoadingManager::Start() {
  Initialize();
  LoadPermanentScenes();
}

void LoadingManager::Initialize() {
  LoadInitialScene();
}

void LoadingManager::LoadInitialScene() {
  LoadingManager* self = Instance();
  if (!self) return;
  engine::Engine& e = engine::Engine::Current();
  if (e.sceneCount() == 1) {
    if (self->LoadAsync) {
      self->StartCoroutine(self->LoadSceneAsync(self->InitialScene));
    } else {
      e.LoadScene(self->InitialScene);
    }
    self->PreviousScene = self->InitialScene;
  } else {
    // Other scenes are open already, so InitialScene is not loaded; the one at index 1 becomes
    // what the next LoadScene unloads.
    self->PreviousScene = e.GetSceneAt(1)->name();
  }
}

void LoadingManager::LoadPermanentScenes() {
  for (const std::string& name : PermanentScene) engine::Engine::Current().LoadScene(name);
}

void LoadingManager::LoadScene(const std::string& name) {
  engine::Engine& e = engine::Engine::Current();
  e.LoadScene(name);
  e.UnloadSceneAsync(PreviousScene);
  PreviousScene = name;
}

// The name is taken by value because the routine outlives the call that started it.
engine::Routine LoadingManager::LoadSceneAsync(std::string nameOfScene) {
  auto op = engine::Engine::Current().LoadSceneAsync(nameOfScene);
  while (!op->isDone) co_await engine::WaitForNextFrame{};
}

}  // namespace ZintGames
