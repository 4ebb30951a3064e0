#pragma once

// Makes every component type of the engine and the game known to the data loader.
void RegisterAllTypes();
