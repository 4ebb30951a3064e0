#include "rewards/PopupSkinUnlocked.h"

#include "ads/AdManager.h"
#include "ads/GameAnalytics.h"
#include "foundation/Payments.h"
#include "market/BallType.h"
#include "market/MarketManager.h"
#include "market/Reward.h"
#include "platform/GameObject.h"
#include "platform/Store.h"
#include "platform/tween/NamedTween.h"

void PopupSkinUnlocked::OnEnable() {
  PopupBase::OnEnable();
  if (closeButton) closeButton->gameObject().SetActive(false);
  StartCoroutine(ShowCloseButton());
  if (getItButton) {
    engine::NamedTweenArgs pulse;
    pulse.amount = engine::Vector3(1.1f, 1.1f, 1.1f);
    pulse.easetype = engine::EaseType::OutElastic;
    pulse.looptype = engine::LoopType::PingPong;
    engine::NamedTween::ScaleBy(getItButton->gameObject(), pulse);
  }
}

void PopupSkinUnlocked::Init() {
  // The sprite has to be set before this runs, as it is read just once here.
  if (ballIcon) ballIcon->SetSprite(ballIconSprite);
}

engine::Routine PopupSkinUnlocked::ShowCloseButton() {
  co_await engine::WaitForSeconds{2};
  if (closeButton) closeButton->gameObject().SetActive(true);
}

void PopupSkinUnlocked::OnUseButtonClick() {
  AdManager* ads = AdManager::Instance();
  if (!ads) return;
  // No readiness test: with no video ready the request is dropped and the offer stays open.
  ads->ShowRewardedVideo(*this, [this](bool success) {
    if (success && offered) {
      GameAnalytics::VideoAdsWatch(GameAnalytics::SkinUnlockInGamePlacement);
      {
        // The skin and its selection land together.
        engine::PlayerPrefs::Transaction take;
        Reward::Ball(offered).Pay(Payments::kOffer);
        if (MarketManager* market = MarketManager::Instance())
          market->UpdateSelectedBall(offered->Id);
      }
      // The offer closes with the moment of the skin won, so what comes after the offer (a
      // challenge, the start panel) waits for it.
      MarketManager* market = MarketManager::Instance();
      if (ZintGames::Popup::PopupBase* moment = market ? market->ShowNewBall(offered) : nullptr) {
        moment->OnClose.AddListener(
            this, [self = engine::Ref<PopupSkinUnlocked>(this)](ZintGames::Popup::PopupBase&) {
              if (self) self->Close(0);
            });
        return;
      }
    }
    Close(0);
  });
}

void PopupSkinUnlocked::OnCloseClick() {
  Close(0);
}
