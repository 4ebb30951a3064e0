#include "rewards/PopupChess.h"

#include <optional>

#include "ads/AdManager.h"
#include "ads/GameAnalytics.h"
#include "foundation/EffectPooler.h"
#include "foundation/Payments.h"
#include "market/BallType.h"
#include "market/MarketManager.h"
#include "market/Reward.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Store.h"
#include "platform/tween/NamedTween.h"

namespace {

// Tweens already on the button are stopped first, so an older one cannot pull against the new
// scale. The object is active at the starting scale during the delay; a start of 0 keeps it
// invisible until the growth begins.
void GrowIn(engine::Button& button, float from, float time, engine::EaseType ease, float delay) {
  engine::GameObject& o = button.gameObject();
  engine::NamedTween::Stop(o);
  o.transform().SetLocalScale(engine::Vector3(from));
  o.SetActive(true);
  engine::NamedTweenArgs grow;
  grow.scale = engine::Vector3(1, 1, 1);
  grow.islocal = true;
  grow.easetype = ease;
  grow.time = time;
  grow.delay = delay;
  engine::NamedTween::ScaleTo(o, grow);
}

}  // namespace

void PopupChess::Init() {
  isOpenPrize = false;
  keyNumber = KeyCount();
  chessItems.clear();

  EffectPooler* pool = EffectPooler::Instance();
  for (int i = 0; i < kChests; ++i) {
    ChessItem* chest = pool ? pool->GetPooledObject<ChessItem>("") : nullptr;
    if (!chest) {
      engine::Log::Warning("PopupChess: the effect pool has no free chest; " + std::to_string(i) +
                           " of " + std::to_string(kChests) + " shown");
      break;
    }
    chessItems.emplace_back(chest);
    chest->PopupChess = this;
    if (chessGroupTransform) chest->transform().SetParent(chessGroupTransform.Get(), true);
    chest->Activate();
    chest->transform().SetLocalScale(engine::Vector3(1, 1, 1));
    engine::Vector3 at = chest->transform().position();
    at.z = 0;
    chest->transform().SetPosition(at);
    chest->PlayAppearAnimation();
    chest->OnChessOpen.Add(this, &PopupChess::OnChessOpen);
  }

  SetKeysAvailable();

  MarketManager* market = MarketManager::Instance();
  prizeBall = market ? market->GetFollowBall() : nullptr;
  // The keys left by a game that ended with the popup open come back as they were; a new
  // popup stores its keys, in the commit of the win that brought it.
  if (const std::optional<PendingRewards::Chest> left = PendingRewards::PendingChest(KeyCount())) {
    TakeUp(*left);
  } else {
    PendingRewards::StoreChest({KeyCount(), false, std::nullopt});
  }
  if (topPrizeImage) {
    if (prizeBall) {
      topPrizeImage->SetSprite(prizeBall->MarketIcon);
    } else if (engine::Transform* display = topPrizeImage->transform().parent()) {
      display->gameObject().SetActive(false);
    }
  }

  InvokeRepeating(kPlayIdle, 0, 3);
}

void PopupChess::SetKeysAvailable() {
  for (const auto& key : chessKeys) {
    if (key) key->SetStatus(false);
  }
}

void PopupChess::TakeUp(const PendingRewards::Chest& left) {
  keyNumber = left.keys;
  isWatch = left.extra;
  // The keys are spent from the last to the first.
  for (size_t i = static_cast<size_t>(keyNumber); i < chessKeys.size(); ++i) {
    if (chessKeys[i]) chessKeys[i]->SetStatus(true);
  }
  if (left.prize) {
    // Won already: it shows at the top as it did, and no chest holds it any more.
    isOpenPrize = true;
    MarketManager* market = MarketManager::Instance();
    prizeBall = market ? market->FindBall(*left.prize) : nullptr;
  }
  if (isWatch && selectChessText) selectChessText->SetActive(false);
  if (keyNumber > 0) return;
  if (isWatch) {
    RemoveEvents();
    if (endButton) endButton->gameObject().SetActive(true);
  } else {
    OfferMoreKeys();
  }
}

void PopupChess::StoreKeys() const {
  // With the extra keys spent there is nothing left to take up.
  if (isWatch && keyNumber <= 0) {
    PendingRewards::ClearChest();
    return;
  }
  PendingRewards::Chest left;
  left.keys = keyNumber < 0 ? 0 : keyNumber;
  left.extra = isWatch;
  if (isOpenPrize && prizeBall) left.prize = prizeBall->Id;
  PendingRewards::StoreChest(left);
}

void PopupChess::PlayIdle() {
  // Closed chests are gathered first so that a single draw is sure to hit one. The timer may still
  // fire when none is left, hence the test for an empty list before drawing.
  std::vector<ChessItem*> closed;
  for (const auto& chest : chessItems) {
    if (chest && !chest->IsOpen()) closed.push_back(chest.Get());
  }
  if (closed.empty()) return;
  closed[engine::Random::Range(0, static_cast<int>(closed.size()))]->PlayIdleAnimation();
}

void PopupChess::OnChessOpen(ChessItem& chest) {
  const bool hadPrize = isOpenPrize;
  Open(chest);
  // The prize is the player's once stored; then its moment comes, over the chests.
  if (isOpenPrize && !hadPrize) {
    if (MarketManager* market = MarketManager::Instance()) market->ShowNewBall(prizeBall);
  }
}

void PopupChess::Open(ChessItem& chest) {
  // The chest's coins or prize and the key it took are stored as one.
  engine::PlayerPrefs::Transaction open;
  const int k = keyNumber;
  keyNumber = k - 1;
  // The keys are spent from the last to the first.
  const size_t spent = k > 1 ? static_cast<size_t>(k - 1) : 0;
  if (spent < chessKeys.size() && chessKeys[spent]) chessKeys[spent]->SetStatus(true);
  if (spent == 0) {
    if (isWatch) {
      RemoveEvents();
      if (endButton) endButton->gameObject().SetActive(true);
    } else {
      OfferMoreKeys();
    }
  }

  const int r = engine::Random::Range(0, 3);
  const bool prize = isWatch && r == 2 && !isOpenPrize && prizeBall;
  static constexpr int kFirstKeys[3] = {20, 50, 100};
  static constexpr int kExtraKeys[3] = {50, 100, 100};
  const Reward content =
      prize ? Reward::Ball(prizeBall) : Reward::Coins(isWatch ? kExtraKeys[r] : kFirstKeys[r]);
  chest.ShowReward(content);
  content.Pay(Payments::kChest);
  if (prize) {
    isOpenPrize = true;
    if (confetti) confetti->SetActive(true);
  }
  StoreKeys();
}

void PopupChess::OfferMoreKeys() {
  if (getKeyButton) GrowIn(*getKeyButton, 0.5f, 0.3f, engine::EaseType::OutBack, 0);
  if (selectChessText) selectChessText->SetActive(false);
  // The way out grows in two seconds after the offer, so the offer is seen first.
  if (closeButton) GrowIn(*closeButton, 0, 0.2f, engine::EaseType::Linear, 2);
}

void PopupChess::RemoveEvents() {
  for (const auto& chest : chessItems) {
    if (chest) chest->OnChessOpen.Remove(this, &PopupChess::OnChessOpen);
  }
}

void PopupChess::OnGetKeyButtonClick() {
  AdManager* ads = AdManager::Instance();
  if (!ads || !ads->IsRewardedVideoReady()) return;
  ads->ShowRewardedVideo(*this, [this](bool success) {
    if (!success) return;
    isWatch = true;
    if (selectChessText) selectChessText->SetActive(false);
    if (closeButton) closeButton->gameObject().SetActive(false);
    if (getKeyButton) getKeyButton->gameObject().SetActive(false);
    keyNumber = KeyCount();
    SetKeysAvailable();
    StoreKeys();
    GameAnalytics::VideoAdsWatch(GameAnalytics::GetChessKeyPlacement);
  });
}

void PopupChess::OnCloseClick() {
  RemoveEvents();
  // Declined or done: the popup is not taken up again.
  PendingRewards::ClearChest();
  Close(0);
}
