#include "app/LevelState.h"

// Filled in once the level controller lands.
nlohmann::json LevelState() { return nlohmann::json::object(); }
