#pragma once
// Registers the level data, level creation, level controller and limit line types by name.
// Idempotent.
void RegisterLevelTypes();
