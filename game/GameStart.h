#pragma once
#include <functional>
#include <optional>
#include <string>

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
// The scene that stands in for it while the save file cannot be read.
inline constexpr const char* kSaveUnreadableScene = "SaveUnreadable";

// Starts the game by loading `scene`. While a save file that is there cannot be read, the
// screen that says so comes first: nothing is built from a store that lacks the player's
// progress, and the scene follows once the save has been read or the player chose to play
// without it. `beforeBoot` runs just before the scene is asked for, with the store as it will
// be played. A boot scene without an active loading manager would load nothing else and leave
// the player a black screen: once it is loaded, that is a DataError.
void BootGame(engine::Engine& engine, const std::string& scene,
              std::function<void()> beforeBoot = {});
