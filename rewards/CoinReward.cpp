#include "rewards/CoinReward.h"

#include "foundation/UiCoinMoveHandler.h"
#include "foundation/UserDataManager.h"
#include "platform/Component.h"
#include "platform/Routine.h"

namespace {

engine::Routine LandNextFrame(int coins, std::function<void()> landed) {
  co_await engine::WaitForNextFrame{};
  if (UserDataManager* user = UserDataManager::Instance()) {
    user->SetCurrency(user->Currency() + coins);
  }
  if (landed) landed();
}

}  // namespace

void SpawnCoinReward(engine::Component& owner, engine::Transform& from, int coinImages, int coins,
                     std::function<void()> landed) {
  if (auto* handler = UiCoinMoveHandler::Instance()) {
    handler->initTransform = &from;
    handler->SpawnCoin(coinImages, coins, std::move(landed));
    return;
  }
  // A scene without the coin counter (a test's, or one whose HUD failed to build) still pays.
  owner.StartCoroutine(LandNextFrame(coins, std::move(landed)));
}
