#pragma once

namespace engine {

// Registers the audio component types by their data names ("AudioSource"); safe to call again.
void RegisterAudioTypes();

}  // namespace engine
