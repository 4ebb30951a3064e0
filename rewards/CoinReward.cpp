/*
 * Pays coins through the coin flight, or through a coroutine on the paying screen when the scene
 * has no flight.
 */
#include "rewards/CoinReward.h"

#include "foundation/UiCoinMoveHandler.h"
#include "foundation/UserDataManager.h"
#include "platform/Component.h"
#include "platform/Routine.h"

namespace {

// The parameters are taken by value because the coroutine resumes after its caller has returned.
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
  UiCoinMoveHandler* flight = UiCoinMoveHandler::Instance();
  if (!flight) {
    // A scene without the coin flight (a test's, a tool's) is paid on the next frame.
    owner.StartCoroutine(LandNextFrame(coins, std::move(landed)));
    return;
  }
  flight->initTransform = &from;
  // The callback holds a Ref to the screen, since landed may use a screen that was destroyed
  // during the flight.
  flight->SpawnCoin(coinImages, coins,
                    [screen = engine::Ref<engine::Component>(&owner), landed = std::move(landed)] {
                      if (screen && landed) landed();
                    });
}
