#pragma once
#include <vector>

#include "foundation/PopupBase.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

class BallMarketItem;

// The market: one row per skin of the market list, in its order, each showing what the player
// can do with that skin.
class PopupMarket : public ZintGames::Popup::PopupBase {
 public:
  // Holds the rows and lays them out.
  engine::Ref<engine::Transform> ballsMarketContent;
  std::vector<engine::Ref<BallMarketItem>> ballMarketItems;

  template <class F>
  static void Fields(F& f) {
    ZintGames::Popup::PopupBase::Fields(f);
    f.Field("ballsMarketContent", &PopupMarket::ballsMarketContent);
    f.Method("Init", &PopupMarket::Init);
    f.Method("OnCloseButtonPress", &PopupMarket::OnCloseButtonPress);
  }

  // Builds the rows; run before the popup is shown.
  void Init();
  void RefreshMarket();
  void OnCloseButtonPress();

};
