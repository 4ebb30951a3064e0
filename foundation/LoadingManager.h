#pragma once
#include <string>
#include <vector>

#include "foundation/MonoSingleton.h"
#include "platform/Fields.h"
#include "platform/Routine.h"

namespace ZintGames {

// Lives in the boot scene: fixes the frame rate, keeps the screen awake and adds the game's
// other scenes, the initial one first.
class LoadingManager : public MonoSingleton<LoadingManager> {
 public:
  std::vector<std::string> PermanentScene;
  std::string InitialScene = "Menu";
  std::string PreviousScene;
  bool LoadAsync = false;

  template <class F>
  static void Fields(F& f) {
    MonoSingleton<LoadingManager>::Fields(f);
    f.Field("PermanentScene", &LoadingManager::PermanentScene);
    f.Field("InitialScene", &LoadingManager::InitialScene);
    f.Field("PreviousScene", &LoadingManager::PreviousScene);
    f.Field("LoadAsync", &LoadingManager::LoadAsync);
    if constexpr (requires { f.obj.CheckData(f.ctx); }) f.obj.CheckData(f.ctx);
  }
  // Refuses a scene name with no scene file behind it, naming the field that holds it.
  void CheckData(engine::ReadContext& ctx) const;

  static void LoadInitialScene();
  virtual void LoadScene(const std::string& name);

 protected:
  // Replaces the singleton's creation hook: the manager registers on the first Instance read.
  void Awake() override;
  void Start() override;
  virtual void Initialize();

 private:
  void LoadPermanentScenes();
  engine::Routine LoadSceneAsync(std::string nameOfScene);
};

}  // namespace ZintGames
