/*
 * Runs a coin burst from spawn to payment. SpawnCoin stores the callbacks and starts
 * SpawnCoinMove, which makes the coins and starts StartMove with the last one; that coin's landing
 * calls OnBurstLanded, which pays and then tells the caller. When no coin could be made, StartMove
 * finds an empty list and settles at once. The callbacks and amount are members, so a landing
 * settles with what they hold at that moment.
 */
#include "foundation/UiCoinMoveHandler.h"

#include <string>
#include <utility>

#include "foundation/Payments.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Store.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

void UiCoinMoveHandler::SpawnCoin(int number, int coin, std::function<void()> complete) {
  SpawnCoin(number, coin, std::move(complete), nullptr);
}

void UiCoinMoveHandler::SpawnCoin(int number, int coin, std::function<void()> complete,
                                  std::function<void()> pay) {
  onComplete = std::move(complete);
  pay_ = std::move(pay);
  const engine::Vector3 from = initTransform ? initTransform->position() : transform().position();
  const engine::Vector3 to = coinTarget ? coinTarget->position() : from;
  StartCoroutine(SpawnCoinMove(number, from, to, coin));
}

engine::Routine UiCoinMoveHandler::SpawnCoinMove(int number, engine::Vector3 position,
                                                 engine::Vector3 /*target*/, int coin) {
  additionCoin = coin;
  _coinMoves.clear();
  if (!_uiCoinMove || !_uiCanvas) {
    // Without coins to fly the reward must still be paid, or the caller would wait forever.
    engine::Log::Warning("UiCoinMoveHandler: no coin template or canvas; paying at once");
    StartCoroutine(StartMove());
    co_return;
  }
  const float unit = UiCoinMove::UnitInPixels(*_uiCanvas);
  for (int i = 0; i < number; ++i) {
    engine::GameObject& made = engine::Instantiate(*_uiCoinMove, &_uiCanvas->transform());
    auto* coinMove = made.GetComponent<UiCoinMove>();
    if (!coinMove) {
      engine::Log::Error("UiCoinMoveHandler: the coin template '" + _uiCoinMove.name() +
                         "' has no UiCoinMove");
      engine::DestroyImmediate(made);
      StartCoroutine(StartMove());
      co_return;
    }
    // A new element takes its anchored place at its first layout, over any position set before
    // it; placed once now, it keeps the one set next.
    if (auto* rect = made.GetComponent<engine::RectTransform>()) rect->Place();
    const float dx = engine::Random::Range(-1.0f, 1.0f);
    const float dy = engine::Random::Range(-0.4f, 0.4f);
    made.transform().SetPosition(position + engine::Vector3(dx, dy, 0) * unit);
    coinMove->Activate();
    _coinMoves.emplace_back(coinMove);
    // With 5 coins this happens at i = 4, after four waits of 0.1 seconds, so the launches begin
    // about 0.4 seconds into the burst.
    if (i + 1 == number) StartCoroutine(StartMove());
    co_await engine::WaitForSeconds{0.1f};
    co_await engine::WaitForEndOfFrame{};
  }
}

engine::Routine UiCoinMoveHandler::StartMove() {
  // A copy: a burst started meanwhile replaces the list, and this one's coins still fly.
  const std::vector<engine::Ref<UiCoinMove>> coins = _coinMoves;
  if (coins.empty()) {
    OnBurstLanded();
    co_return;
  }
  for (size_t i = 0; i < coins.size(); ++i) {
    UiCoinMove* coinMove = coins[i].Get();
    if (coinMove) {
      coinMove->targetPos = coinTarget ? coinTarget->position() : coinMove->transform().position();
      coinMove->Move();
      if (i + 1 == coins.size()) {
        // The coin holds a Ref rather than a bare pointer and tests it on landing, because the
        // handler may be gone by then.
        coinMove->OnComplete = [self = engine::Ref<UiCoinMoveHandler>(this)] {
          if (self) self->OnBurstLanded();
        };
      }
    }
    co_await engine::WaitForEndOfFrame{};
  }
}

void UiCoinMoveHandler::OnBurstLanded() {
  {
    // The enclosing block ends this transaction before the completion callback runs, so the
    // payment's writes are grouped apart from anything that callback stores.
    engine::PlayerPrefs::Transaction paid;
    std::function<void()> pay = std::move(pay_);
    // A moved-from std::function has an unspecified value, so it is cleared explicitly. Doing so
    // before the call means the payment cannot run twice, and a burst started from inside it keeps
    // its own callback.
    pay_ = nullptr;
    if (pay) {
      pay();
    } else {
      Payments::Coins(additionCoin, "reward");
    }
  }
  std::function<void()> landed = std::move(onComplete);
  onComplete = nullptr;
  if (landed) landed();
}
