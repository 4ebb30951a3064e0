#include "game/GameStart.h"

#include "ads/AdBuildSettings.h"
#include "foundation/LoadingManager.h"
#include "game/GameWiring.h"
#include "game/RegisterGameTypes.h"
#include "platform/AssetDatabase.h"
#include "platform/DataError.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/OpeningOutput.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "platform/services/Services.h"
#include "platform/ui/UiSystem.h"

void PrepareGame(engine::Engine& engine, std::optional<engine::AdMode> adMode) {
  RegisterGameTypes();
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

void LoadBootScene(engine::Engine& engine) {
  engine::Scene& boot = engine.LoadScene(kBootScene);
  for (engine::Transform* root : boot.roots()) {
    for (const auto* m : root->gameObject().GetComponentsInChildren<ZintGames::LoadingManager>()) {
      if (m->isActiveAndEnabled()) return;
    }
  }
  throw engine::DataError(engine.assets().PathOf(std::string("scenes/") + kBootScene + ".json") +
                          ": the boot scene has no active ZintGames::LoadingManager, so nothing "
                          "would load the game's scenes");
}

void StartHeadlessGame(engine::Engine& engine) {
  PrepareGame(engine);
  InstallBackends(engine);
}
