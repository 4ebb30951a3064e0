#include "rewards/CoinReward.h"

#include "foundation/Payments.h"
#include "foundation/UiCoinMoveHandler.h"
#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/Store.h"

namespace {

engine::Routine LandNextFrame(int coins, std::string reason, std::function<void()> onPaid,
                              std::function<void()> landed) {
  co_await engine::WaitForNextFrame{};
  {
    engine::PlayerPrefs::Transaction paid;
    Payments::Coins(coins, reason);
    if (onPaid) onPaid();
  }
  if (landed) landed();
}

}  // namespace

void SpawnCoinReward(engine::Component& owner, engine::Transform& from, int coinImages, int coins,
                     std::string reason, std::function<void()> onPaid,
                     std::function<void()> landed) {
  UiCoinMoveHandler* flight = UiCoinMoveHandler::Instance();
  if (!flight) {
    // A scene without the coin flight (a test's, a tool's) is paid on the next frame.
    owner.StartCoroutine(
        LandNextFrame(coins, std::move(reason), std::move(onPaid), std::move(landed)));
    return;
  }
  flight->initTransform = &from;
  flight->SpawnCoin(
      coinImages, coins,
      [screen = engine::Ref<engine::Component>(&owner), landed = std::move(landed)] {
        if (screen && landed) landed();
      },
      std::move(reason), std::move(onPaid));
}
