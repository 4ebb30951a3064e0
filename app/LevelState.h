#pragma once
#include <nlohmann/json.hpp>

// The level in play as the state dump shows it: the level number, the challenge flag, each
// spawner's key and counts, the number of active balls and whether the validity check runs.
nlohmann::json LevelState();
