/*
 * Draws one ball skin in the market and carries out what its buttons ask: select, buy, earn by
 * videos or get for following. The skin's state picks which look is shown, and each way of getting
 * it ends in a grant followed by selection through the same path as a plain click. Saved changes
 * that belong together are made inside one store transaction, and the new-ball display comes after
 * it closes.
 */
#include "market/BallMarketItem.h"

#include <cstdint>
#include <string>

#include "ads/AdManager.h"
#include "ads/GameAnalytics.h"
#include "foundation/EffectPooler.h"
#include "foundation/Payments.h"
#include "foundation/PopupManager.h"
#include "market/MarketManager.h"
#include "market/PopupConfirmation.h"
#include "market/PopupMarket.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Store.h"
#include "platform/Time.h"
#include "platform/tween/NamedTween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace {

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

void BallMarketItem::OnSetParent() {
  if (EffectPooler* pool = EffectPooler::Instance())
    transform().SetParent(&pool->transform(), true);
}

// The details must be in place before the refresh, which without them only hides every look.
void BallMarketItem::Initialize(std::shared_ptr<const BallType> setup) {
  Activate();
  details = std::move(setup);
  RefreshUI(true);
}

void BallMarketItem::RefreshUI(bool /*isInitial*/) {
  RefreshElements();
}

void BallMarketItem::RefreshElements() {
  // Clears every look first, so an item drawn again after its state changed keeps nothing of the
  // old one.
  for (const auto* look :
       {&selectedObj, &unlockedObj, &buyObj, &cannotAffordObj, &watchObj, &followObj}) {
    SetActive(*look, false);
  }
  if (coinGroup) {
    coinGroup->SetAlpha(1);
    coinGroup->gameObject().SetActive(false);
  }
  if (buyButton) buyButton->SetInteractable(true);
  if (disableFilter) disableFilter->gameObject().SetActive(false);
  if (!details) return;

  switch (details->State()) {
    case MarketState::Selected:
      SetActive(selectedObj, true);
      break;
    case MarketState::Unlocked:
      SetActive(unlockedObj, true);
      break;
    case MarketState::Buy:
      if (coinGroup) coinGroup->gameObject().SetActive(true);
      if (coinAmountText) coinAmountText->SetText(std::to_string(details->Price));
      if (!details->CanAfford()) {
        SetActive(cannotAffordObj, true);
        if (disableFilter) disableFilter->gameObject().SetActive(true);
      } else {
        SetActive(buyObj, true);
      }
      break;
    case MarketState::Watch:
      SetActive(watchObj, true);
      if (videoAmountText) {
        // Shows the videos still to watch: with a price of 5 and 2 watched, "x3".
        videoAmountText->SetText(
            "x" + std::to_string(details->VideoWatchPrice - details->WatchedVideos()));
      }
      break;
    case MarketState::Follow:
      SetActive(followObj, true);
      break;
  }
  if (ballIcon) ballIcon->SetSprite(details->MarketIcon);
}

// Also the last step of a buy, a video unlock and a follow reward, so all of them select the skin
// and redraw the market alike.
void BallMarketItem::OnUnlockedClick() {
  if (!details) return;
  if (MarketManager* manager = MarketManager::Instance()) manager->SelectBall(details->Id);
  if (PopupMarket* popup = Market()) popup->RefreshMarket();
}

void BallMarketItem::OnBuyClick() {
  if (!details) return;
  ZintGames::Popup::PopupManager::Open<PopupConfirmation>(
      confirmationTemplate, {"BallMarketItem", "confirmation", "the buy is not offered"},
      [this](PopupConfirmation& confirmation) {
        confirmation.SetIcon(details->MarketIcon);
        confirmation.SetPrice(details->Price);
        // Confirming leads to OnBuy; nothing is charged here.
        confirmation.OnConfirm.Add(this, &BallMarketItem::OnBuy);
      });
}

void BallMarketItem::OnBuy() {
  if (!details) return;
  // The balance may have changed since the confirmation opened.
  if (!details->CanAfford()) return;
  {
    // The coins, the unlock and the new selection land together, or a kill between them could
    // take the coins and leave the skin locked.
    engine::PlayerPrefs::Transaction buy;
    // The price is negated because the call adds to the balance: a price of 300 passes -300.
    Payments::Coins(-static_cast<int64_t>(details->Price), Payments::kBuy);
    details->Grant(Payments::kBuy);
    OnUnlockedClick();
  }
  // Runs after the block above has closed the transaction, so the display is no part of the saved
  // purchase.
  if (MarketManager* manager = MarketManager::Instance()) manager->ShowNewBall(details);
}

void BallMarketItem::OnCannotAffordClick() {
  engine::NamedTweenArgs shake;
  shake.z = 10;
  shake.time = 0.3f;
  shake.easetype = engine::EaseType::Linear;
  engine::NamedTween::ShakeRotation(gameObject(), shake);
}

void BallMarketItem::OnWatchClick() {
  if (engine::Application::isEditor()) OnWatched();
  AdManager* ads = AdManager::Instance();
  if (!ads || !ads->IsRewardedVideoReady()) return;
  // Holds a Ref instead of a bare pointer, because the item may be gone by the time the video
  // ends; a failed video counts for nothing.
  ads->ShowRewardedVideo(*this, [self = engine::Ref<BallMarketItem>(this)](bool success) {
    if (success && self) self->OnWatched();
  });
}

void BallMarketItem::OnWatched() {
  if (!details) return;
  bool unlocked = false;
  {
    // The count, the unlock it earns and the selection land together.
    engine::PlayerPrefs::Transaction watch;
    const int watched = details->WatchedVideos() + 1;
    details->SetWatchedVideos(watched);
    // With a price of 5, the fifth video makes the count 5 and unlocks the skin; earlier ones only
    // lower the number shown.
    if (watched >= details->VideoWatchPrice) {
      details->Grant(Payments::kVideos);
      OnUnlockedClick();
      unlocked = true;
    }
    RefreshUI(false);
  }
  GameAnalytics::VideoAdsWatch(GameAnalytics::UnlockBallInStorePlacement);
  if (unlocked) {
    if (MarketManager* manager = MarketManager::Instance()) manager->ShowNewBall(details);
  }
}

engine::Routine BallMarketItem::FollowReward() {
  co_await engine::WaitForSeconds{0.5f};
  // Checked after the half-second wait, so it is the details held at that moment that are granted.
  if (!details) co_return;
  details->Grant(Payments::kFollow);
  OnUnlockedClick();
}
