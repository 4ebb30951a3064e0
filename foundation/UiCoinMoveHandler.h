#pragma once
#include <functional>
#include <vector>

#include "foundation/MonoSingleton.h"
#include "foundation/UiCoinMove.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Template.h"
#include "platform/Transform.h"

namespace engine {
class Canvas;
}

// Pays a reward as a burst of coins: they spring up around `initTransform`, fly one after
// another to the coin counter, and only when the last one lands is the reward added to the
// balance and the caller told. One burst at a time; a new one takes over from one in flight.
class UiCoinMoveHandler : public ZintGames::MonoSingleton<UiCoinMoveHandler> {
 public:
  engine::Ref<engine::Transform> coinTarget;
  // Where the next burst starts: the caller sets it before each SpawnCoin.
  engine::Ref<engine::Transform> initTransform;

  template <class F>
  static void Fields(F& f) {
    ZintGames::MonoSingleton<UiCoinMoveHandler>::Fields(f);
    f.Field("_uiCoinMove", &UiCoinMoveHandler::_uiCoinMove);
    f.Field("_uiCanvas", &UiCoinMoveHandler::_uiCanvas);
    f.Field("coinTarget", &UiCoinMoveHandler::coinTarget);
  }

  // `number` coins (at least 1) from `initTransform`; when the last lands, `coin` is added to
  // the balance and then `onComplete` runs.
  void SpawnCoin(int number, int coin, std::function<void()> onComplete);
  // The same, with `pay` paying the reward in place of the plain credit of `coin`, inside the
  // commit of the landing: what the reward settles (its pending record) is stored with it, so
  // a kill never finds one without the other.
  void SpawnCoin(int number, int coin, std::function<void()> onComplete, std::function<void()> pay);
  // The burst's two routines: making the coins 0.1 seconds apart, then launching them one
  // frame apart. `target` is not read: each coin takes the counter's position at its launch.
  engine::Routine SpawnCoinMove(int number, engine::Vector3 position, engine::Vector3 target,
                                int coin);
  engine::Routine StartMove();

  const std::vector<engine::Ref<UiCoinMove>>& CoinMoves() const { return _coinMoves; }
  int AdditionCoin() const { return additionCoin; }

  bool WantsFrameUpdates() const override { return false; }

 private:
  void OnBurstLanded();

  engine::TemplateRef _uiCoinMove;
  engine::Ref<engine::Canvas> _uiCanvas;
  std::vector<engine::Ref<UiCoinMove>> _coinMoves;
  int additionCoin = 0;
  std::function<void()> onComplete;
  std::function<void()> pay_;
};
