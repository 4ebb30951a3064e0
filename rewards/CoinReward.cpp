#include "rewards/CoinReward.h"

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

void SpawnCoinReward(engine::Component& owner, engine::Transform&, int, int coins,
                     std::function<void()> landed) {
  owner.StartCoroutine(LandNextFrame(coins, std::move(landed)));
}
