#pragma once
#include <optional>

#include "platform/services/ServiceSettings.h"

namespace engine {
class Display;
class Engine;
}  // namespace engine

// The game's one start-up, shared by the program, the tools, the benchmarks and the tests. It
// sets up an engine just made, in two steps, so the program can check its data and open its
// window in between:
//   PrepareGame: every component type made known to the data loader, the calls between the
//     layers wired for this engine, the services' settings read (a fault there is a DataError
//     that stops the game before it runs) and the services installed, `adMode` overriding the
//     ad network's mode;
//   InstallBackends: physics, UI, audio (silent without a window; with one, the sound card
//     opens in the background) and input, which reads the window's pointer when there is one.
// Scenes are loaded by the caller: the program boots its first scene, a test builds its own.
void PrepareGame(engine::Engine& engine, std::optional<engine::AdMode> adMode = std::nullopt);
void InstallBackends(engine::Engine& engine, engine::Display* display = nullptr);

// Both steps for a run without a window: what the tools, the benchmarks and the tests use.
void StartHeadlessGame(engine::Engine& engine);

// The scene the program starts with.
inline constexpr const char* kBootScene = "Boot";

// Loads the boot scene, which must hold an active loading manager: without one nothing loads
// the game's other scenes and the player faces a black screen, so its absence is a DataError.
void LoadBootScene(engine::Engine& engine);
