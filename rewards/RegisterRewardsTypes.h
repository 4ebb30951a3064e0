#pragma once

// The win, chest and skin-offer popups, and how the level controller fills in the skin offer.
void RegisterRewardsTypes();
