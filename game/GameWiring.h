#pragma once

namespace engine {
class Engine;
}

// The calls that go up the layers: a lower library asks, through a hook of its own, for
// something only a library above it can do, and this is where the hook is filled in. Each hook
// is state of `engine` (one of its extension slots), so it goes with that engine.
//   - the market hides and shows level play's ball spawner panel while it is open;
//   - the player data switches the sound effects on when the stored setting is on;
//   - level play fills the rewards' skin-unlocked popup with the skin it offers.
// The challenge catalogue (LevelManager::Challenges) is filled in here when it joins.
void WireGame(engine::Engine& engine);
