#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class Engine;
}

// The game's state as one JSON object, for bug reports and tests: the store, the analytics
// events, the log's warnings and errors, the open popups and the level in play.
nlohmann::json DumpState(engine::Engine& engine);
// Writes the dump to a file, or to standard output for "-"; false with a reason on failure.
bool WriteStateDump(engine::Engine& engine, const std::string& path, std::string* error);
