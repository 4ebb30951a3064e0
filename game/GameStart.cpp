/*
 * Brings an engine from bare to running its first scene. PrepareGame makes the types, hooks and
 * services ready, InstallBackends adds physics, UI, sound and input, and BootGame then loads the
 * scene. With an unread save, BootGame loads a screen instead and leaves the rest to that screen's
 * OnDecided listener. Both routes end in the same check that the boot scene can carry on loading.
 */
#include "game/GameStart.h"

#include "ads/AdBuildSettings.h"
#include "foundation/LoadingManager.h"
#include "foundation/SaveUnreadable.h"
#include "game/GameWiring.h"
#include "game/RegisterGameTypes.h"
#include "platform/AssetDatabase.h"
#include "platform/DataError.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/Store.h"
#include "platform/Transform.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/OpeningOutput.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "platform/services/Services.h"
#include "platform/ui/UiSystem.h"

void PrepareGame(engine::Engine& engine, std::optional<engine::AdMode> adMode) {
  RegisterGameTypes();
  // Throws std::logic_error unless this engine is the running one, so it must be current before
  // PrepareGame is called.
  WireGame(engine);
  AdBuildSettings::Of(engine);
  engine::InstallServices(engine, adMode);
}

void InstallBackends(engine::Engine& engine, engine::Display* display) {
  engine::InstallPhysics(engine);
  engine::InstallUi(engine);
  // With a window, the sound card opens while the first frames are drawn.
  if (display) {
    engine::InstallAudioInBackground(engine);
  } else {
    engine::InstallAudio(engine, true);
  }
  engine::InstallInput(engine, display);
}

void StartHeadlessGame(engine::Engine& engine) {
  PrepareGame(engine);
  InstallBackends(engine);
}

namespace {
constexpr int kUnreadableFrameRate = 60;

void RequireLoadingManager(engine::Engine& engine, const std::string& scene) {
  // Other scenes, such as one a tool or test asks for, need no loading manager.
  if (scene != kBootScene) return;
  if (const engine::Scene* boot = engine.GetSceneByName(scene)) {
    for (engine::Transform* root : boot->roots()) {
      for (const auto* m :
           root->gameObject().GetComponentsInChildren<ZintGames::LoadingManager>()) {
        // One that is present but disabled does not count; the search goes on and ends in the
        // error.
        if (m->isActiveAndEnabled()) return;
      }
    }
  }
  throw engine::DataError(engine.assets().PathOf("scenes/" + scene + ".json") +
                          ": the boot scene has no active ZintGames::LoadingManager, so nothing "
                          "would load the game's scenes");
}

}  // namespace

void BootGame(engine::Engine& engine, const std::string& scene, std::function<void()> beforeBoot) {
  if (!engine.store().unread()) {
    if (beforeBoot) beforeBoot();
    engine.LoadScene(scene);
    RequireLoadingManager(engine, scene);
    return;
  }
  // The boot scene's loading manager paces the frames; until it comes, the screen does.
  engine.targetFrameRate = kUnreadableFrameRate;
  engine.LoadScene(kSaveUnreadableScene);
  // True includes inactive objects: those of a scene still loading do not count as active yet.
  auto* screen = engine.FindObjectOfType<SaveUnreadable>(true);
  if (!screen) {
    throw engine::DataError(std::string("scenes/") + kSaveUnreadableScene +
                            ".json: no object carries the SaveUnreadable screen");
  }
  engine::Engine* running = &engine;
  // This runs after BootGame has returned, so scene and beforeBoot are captured by value. The
  // engine is held by pointer and must outlive the listener.
  screen->OnDecided.AddListener(screen, [running, scene, beforeBoot] {
    // The screen's scene goes first, so the boot scene starts as the only one, as it expects.
    running->UnloadSceneAsync(kSaveUnreadableScene);
    if (beforeBoot) beforeBoot();
    // The load finishes later, so the check waits for its loaded callback; checked here, the
    // scene's objects might not exist yet.
    running->LoadSceneAsync(scene)->loaded = [running, scene] {
      RequireLoadingManager(*running, scene);
    };
  });
}
