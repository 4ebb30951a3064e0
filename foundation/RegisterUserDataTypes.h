#pragma once

// Makes the player data managers known to the data loader; safe to call more than once.
void RegisterUserDataTypes();
