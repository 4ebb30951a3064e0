#pragma once

// Registers the level-play types of pods, balls, spawners, tools, HUD and win check by name.
// Idempotent.
void RegisterPlayTypes();
