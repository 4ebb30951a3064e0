#pragma once
#include <functional>

namespace engine {
class Component;
class Transform;
}  // namespace engine

// Pays a reward through the coin flight: `coinImages` coins spring up at `from` and fly to the
// coin counter, and when the last one lands `coins` are added to the stored balance and then
// `landed` runs. `owner` is the screen that pays; nothing lands for a screen already gone.
//
// The coin counter and its flight (UiCoinMoveHandler) are built beside this folder; until they
// join, this is the one place that connects to them, and the coins land on the next frame
// without flying.
void SpawnCoinReward(engine::Component& owner, engine::Transform& from, int coinImages, int coins,
                     std::function<void()> landed);
