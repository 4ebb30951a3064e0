#pragma once
#include <functional>
#include <string>

class Reward;

namespace engine {
class Component;
class Transform;
}  // namespace engine

// Pays a reward through the coin flight: `coinImages` coins spring up at `from` and fly to the
// coin counter, and when the last one lands `reward` is paid (logged as a payment for `reason`,
// with `onPaid` run inside the same commit) and then `landed` runs, unless `owner`, the screen
// that pays, is gone by then. The flight is UiCoinMoveHandler's; a scene without it is paid on
// the next frame, without flying (and then not at all once the screen is gone).
void SpawnCoinReward(engine::Component& owner, engine::Transform& from, int coinImages,
                     const Reward& reward, std::string reason, std::function<void()> onPaid,
                     std::function<void()> landed);
