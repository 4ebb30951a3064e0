#pragma once
#include "levelplay/LevelFit.h"

namespace engine {
class Engine;
}
class LevelTable;

// Judges whether a level's data leaves room to win it (levelplay/LevelFit.h), building its pod
// and one ball of each kind in `engine` for the measure and removing them again.
LevelFit JudgeLevelRoom(engine::Engine& engine, const LevelTable& table);
