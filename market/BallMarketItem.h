#pragma once
#include <memory>

#include "foundation/PoolableObject.h"
#include "market/BallType.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Template.h"

class PopupMarket;
namespace engine {
class Button;
class CanvasGroup;
class Image;
class Label;
}  // namespace engine

// One skin of the market: its icon and the one look its market state calls for (in use,
// owned, for sale, too dear, earned by videos, earned by following), with that look's button.
// A row of the effect pool, lent to each market popup that opens.
class BallMarketItem : public ZintGames::PoolableObject {
 public:
  engine::Ref<engine::GameObject> selectedObj;
  engine::Ref<engine::GameObject> unlockedObj;
  engine::Ref<engine::GameObject> buyObj;
  engine::Ref<engine::GameObject> cannotAffordObj;
  engine::Ref<engine::GameObject> watchObj;
  engine::Ref<engine::GameObject> followObj;
  engine::Ref<engine::CanvasGroup> coinGroup;
  engine::Ref<engine::Button> buyButton;
  engine::Ref<engine::Image> ballIcon;
  engine::Ref<engine::Image> disableFilter;
  engine::Ref<engine::Label> coinAmountText;
  engine::Ref<engine::Label> videoAmountText;
  std::shared_ptr<const BallType> details;
  engine::TemplateRef confirmationTemplate;

  template <class F>
  static void Fields(F& f) {
    ZintGames::PoolableObject::Fields(f);
    f.Field("selectedObj", &BallMarketItem::selectedObj);
    f.Field("unlockedObj", &BallMarketItem::unlockedObj);
    f.Field("buyObj", &BallMarketItem::buyObj);
    f.Field("cannotAffordObj", &BallMarketItem::cannotAffordObj);
    f.Field("watchObj", &BallMarketItem::watchObj);
    f.Field("followObj", &BallMarketItem::followObj);
    f.Field("coinGroup", &BallMarketItem::coinGroup);
    f.Field("buyButton", &BallMarketItem::buyButton);
    f.Field("ballIcon", &BallMarketItem::ballIcon);
    f.Field("disableFilter", &BallMarketItem::disableFilter);
    f.Field("coinAmountText", &BallMarketItem::coinAmountText);
    f.Field("videoAmountText", &BallMarketItem::videoAmountText);
    f.Field("confirmationTemplate", &BallMarketItem::confirmationTemplate);
    f.Method("OnUnlockedClick", &BallMarketItem::OnUnlockedClick);
    f.Method("OnBuyClick", &BallMarketItem::OnBuyClick);
    f.Method("OnCannotAffordClick", &BallMarketItem::OnCannotAffordClick);
    f.Method("OnWatchClick", &BallMarketItem::OnWatchClick);
    f.Method("OnFollowClick", &BallMarketItem::OnFollowClick);
  }

  PopupMarket* Market() const { return market.Get(); }
  void SetMarket(PopupMarket* value) { market = value; }

  void Init() override {}
  void CleanUp() override {}

  void Initialize(std::shared_ptr<const BallType> setup);
  void RefreshUI(bool isInitial);
  void RefreshElements();

  void OnUnlockedClick();
  void OnBuyClick();
  void OnCannotAffordClick();
  void OnWatchClick();
  void OnFollowClick() {}
  void OnBuy();
  void OnWatched();
  // Unlocks the skin half a second after a follow; nothing in the market starts it yet.
  engine::Routine FollowReward();

  bool WantsFrameUpdates() const override { return false; }

 protected:
  void OnSetParent() override;

 private:
  engine::Ref<PopupMarket> market;
};
