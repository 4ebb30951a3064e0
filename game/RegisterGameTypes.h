#pragma once

// Makes every component type of the engine and the game known to the data loader: what the
// program, its tools and the tests that load the game's own data all need. Safe to call again.
void RegisterGameTypes();
