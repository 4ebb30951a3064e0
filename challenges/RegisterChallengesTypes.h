#pragma once

// Registers the challenge catalogue, its popups, its list rows and the HUD button.
void RegisterChallengesTypes();
