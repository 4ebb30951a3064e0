/*
 * Runs the start-up calls for one engine in a fixed order. PrepareGame needs the engine that is
 * currently running, because WireGame throws for another one.
 */
#include "game/GameStart.h"

#include "ads/AdBuildSettings.h"
#include "game/GameWiring.h"
#include "game/RegisterGameTypes.h"
#include "platform/Engine.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/OpeningOutput.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "platform/services/Services.h"
#include "platform/ui/UiSystem.h"

void PrepareGame(engine::Engine& engine, std::optional<engine::AdMode> adMode) {
  RegisterGameTypes();
  WireGame(engine);
  // The result is dropped: the call is made so that faulty settings stop the start before services
  // are installed.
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

// Passes no ad mode and no display, so nothing is overridden and audio takes the silent branch.
void StartHeadlessGame(engine::Engine& engine) {
  PrepareGame(engine);
  InstallBackends(engine);
}
