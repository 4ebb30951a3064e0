/*
 * Applies the frame rate and sleep settings in Awake, then has Start request the initial scene
 * before the permanent ones. PreviousScene holds the name that the next LoadScene call will
 * unload.
 */
#include "foundation/LoadingManager.h"

#include "platform/Engine.h"
#include "platform/Time.h"

namespace ZintGames {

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
  // A count of one means no scene has joined the first yet; otherwise the scene at index 1 is
  // adopted and nothing is loaded.
  if (e.sceneCount() == 1) {
    if (self->LoadAsync) {
      self->StartCoroutine(self->LoadSceneAsync(self->InitialScene));
    } else {
      e.LoadScene(self->InitialScene);
    }
    self->PreviousScene = self->InitialScene;
  } else {
    self->PreviousScene = e.GetSceneAt(1)->name();
  }
}

void LoadingManager::LoadPermanentScenes() {
  for (const std::string& name : PermanentScene) engine::Engine::Current().LoadScene(name);
}

void LoadingManager::LoadScene(const std::string& name) {
  engine::Engine& e = engine::Engine::Current();
  e.LoadScene(name);
  // Must run before PreviousScene is overwritten, or the scene just loaded would be unloaded.
  e.UnloadSceneAsync(PreviousScene);
  PreviousScene = name;
}

// The name is taken by value so the coroutine owns its copy across frames.
engine::Routine LoadingManager::LoadSceneAsync(std::string nameOfScene) {
  auto op = engine::Engine::Current().LoadSceneAsync(nameOfScene);
  while (!op->isDone) co_await engine::WaitForNextFrame{};
}

}  // namespace ZintGames
