#pragma once
#include "foundation/MonoSingleton.h"
#include "platform/Ref.h"
#include "platform/ui/Image.h"

namespace ZintGames::Obsolete {
class ZintUserDataManager;
}

// The badge on the market button: shown while some locked skin can be bought with the coins
// at hand.
class StoreNotificationHandler : public ZintGames::MonoSingleton<StoreNotificationHandler> {
 public:
  engine::Ref<engine::Image> notificationImage;

  template <class F>
  static void Fields(F& f) {
    ZintGames::MonoSingleton<StoreNotificationHandler>::Fields(f);
    f.Field("notificationImage", &StoreNotificationHandler::notificationImage);
  }

  // Follows the market, not the balance handed in: the purse has changed by the time this runs.
  void CheckForNotification(double val);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  // The store whose balance changes refresh the badge; kept so the subscription can be undone
  // without looking the store up while the game shuts down.
  engine::Ref<ZintGames::Obsolete::ZintUserDataManager> purse;
};
