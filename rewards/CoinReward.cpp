#include "rewards/CoinReward.h"

#include <utility>

#include "foundation/UiCoinMoveHandler.h"
#include "market/Reward.h"
#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/Store.h"

namespace {

// The payment at the landing, with what it settles, in one commit.
std::function<void()> Payment(Reward reward, std::string reason, std::function<void()> onPaid) {
  return [reward = std::move(reward), reason = std::move(reason), onPaid = std::move(onPaid)] {
    engine::PlayerPrefs::Transaction paid;
    reward.Pay(reason.c_str());
    if (onPaid) onPaid();
  };
}

engine::Routine LandNextFrame(std::function<void()> pay, std::function<void()> landed) {
  co_await engine::WaitForNextFrame{};
  pay();
  if (landed) landed();
}

}  // namespace

void SpawnCoinReward(engine::Component& owner, engine::Transform& from, int coinImages,
                     const Reward& reward, std::string reason, std::function<void()> onPaid,
                     std::function<void()> landed) {
  std::function<void()> pay = Payment(reward, std::move(reason), std::move(onPaid));
  UiCoinMoveHandler* flight = UiCoinMoveHandler::Instance();
  if (!flight) {
    // A scene without the coin flight (a test's, a tool's) is paid on the next frame.
    owner.StartCoroutine(LandNextFrame(std::move(pay), std::move(landed)));
    return;
  }
  flight->initTransform = &from;
  flight->SpawnCoin(
      coinImages, reward.amount,
      [screen = engine::Ref<engine::Component>(&owner), landed = std::move(landed)] {
        if (screen && landed) landed();
      },
      std::move(pay));
}
