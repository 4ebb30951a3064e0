#pragma once
#include "foundation/RegisterUserDataTypes.h"
#include "game/GameWiring.h"
#include "platform/audio/AudioDevice.h"
#include "platform/ui/UiSystem.h"
#include "sound/RegisterSoundTypes.h"
#include "tests/support/TestWorld.h"

namespace sound_test {

// The game's own data with the player data and the sound types known, the UI installed and the
// headless audio device; the player data switches the sound on through the game's wiring.
class SoundWorld : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    Boot(GameDefaults());
    RegisterUserDataTypes();
    RegisterSoundTypes();
    WireGame(*engine);
    engine::InstallUi(*engine);
    device = &engine::InstallAudio(*engine, true);
  }

  engine::AudioDevice* device = nullptr;
};

}  // namespace sound_test
