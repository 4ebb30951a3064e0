#pragma once

// Makes the sound components known to the data loader and lets the player data switch the
// sound manager on at start-up; safe to call more than once.
void RegisterSoundTypes();
