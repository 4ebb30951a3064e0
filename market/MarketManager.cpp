/*
 * Checks the skin catalogue when it is read, sorts it once into the market list, and answers from
 * that list which skin is in use, which can be a prize and whether one can be bought.
 * UpdateSelectedBall is where the skin in use changes: it sets currentBall, then the stored
 * selection, then tells listeners and the store badge. Opening the market popup hides the ball
 * panel and closing it gives the panel back, through hooks kept per engine.
 */
#include "market/MarketManager.h"

#include <algorithm>
#include <string>

#include "foundation/Payments.h"
#include "foundation/PopupManager.h"
#include "foundation/UserDataManager.h"
#include "foundation/ZintUserDataManager.h"
#include "market/PopupMarket.h"
#include "market/PopupNewBall.h"
#include "market/StoreNotificationHandler.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Log.h"
#include "platform/PerEngine.h"
#include "platform/Random.h"
#include "platform/Store.h"

namespace {

// How an entry of the catalogue is named in its file, for messages: its path, when it has one.
std::string EntryName(const engine::Json& json, size_t index) {
  // The message takes the path from the raw JSON, as the entry was written there. A third entry
  // given as text becomes List[2] ('skins/NAME'); one written as an object stays List[2].
  const std::string at = "List[" + std::to_string(index) + "]";
  const auto types = json.find("ballTypes");
  if (types == json.end() || !types->is_object()) return at;
  const auto list = types->find("List");
  if (list == types->end() || !list->is_array() || index >= list->size()) return at;
  const engine::Json& entry = (*list)[index];
  return entry.is_string() ? at + " ('" + entry.get<std::string>() + "')" : at;
}

}  // namespace

void MarketManager::CheckCatalogue(const engine::Json& json, engine::ReadContext& ctx) const {
  engine::FieldScope field(ctx, "ballTypes");
  engine::FieldScope list(ctx, "List");
  const auto& entries = ballTypes.List;
  for (size_t i = 0; i < entries.size(); ++i) {
    engine::FieldScope entry(ctx, "[" + std::to_string(i) + "]");
    if (!entries[i]) ctx.Fail("expected a ball type, found none");
    // Only earlier entries are compared, so each pair is met once and the later entry is blamed:
    // with Ids 0, 3, 3 the failure is at [2] and names List[1]. Reading entries[i] here relies on
    // Fail not returning for an empty slot.
    for (size_t k = 0; k < i; ++k) {
      if (entries[k] && entries[k]->Id == entries[i]->Id) {
        ctx.Fail("Id " + std::to_string(entries[i]->Id) + " is already used by " +
                 EntryName(json, k) + "; every ball type needs an Id of its own");
      }
    }
  }
  const bool hasDefault = std::any_of(entries.begin(), entries.end(), [](const auto& b) {
    return b && b->UnlockType == UnlockType::Default;
  });
  if (!hasDefault) {
    ctx.Fail(
        "no ball type of unlock type Default: the market needs one, free from the start, "
        "as its first entry and as the ball of a new player");
  }
}

const std::vector<std::shared_ptr<const BallType>>& MarketManager::BallTypeMarketList() {
  if (isMarketListBuilt) return sortedBallMarketList;
  // A flag, not the list's size, marks the list as built, so an empty result is not worked out
  // again. Later changes to ballTypes do not reach the sorted list.
  isMarketListBuilt = true;
  sortedBallMarketList.clear();

  const auto& catalogue = ballTypes.List;
  const auto ofType = [&](UnlockType type) {
    std::vector<std::shared_ptr<const BallType>> out;
    for (const auto& ball : catalogue) {
      // Empty slots are dropped here, which is why the other methods use list entries without a
      // null test.
      if (ball && ball->UnlockType == type) out.push_back(ball);
    }
    return out;
  };

  const auto defaults = ofType(UnlockType::Default);
  if (!defaults.empty()) sortedBallMarketList.push_back(defaults.front());
  for (UnlockType type : {UnlockType::Video, UnlockType::Follow}) {
    const auto group = ofType(type);
    sortedBallMarketList.insert(sortedBallMarketList.end(), group.begin(), group.end());
  }
  auto coins = ofType(UnlockType::Coin);
  // Stable, so equal prices keep their catalogue order: 300, 100, 300 becomes 100, then the first
  // 300, then the second.
  std::stable_sort(coins.begin(), coins.end(),
                   [](const auto& a, const auto& b) { return a->Price < b->Price; });
  sortedBallMarketList.insert(sortedBallMarketList.end(), coins.begin(), coins.end());
  return sortedBallMarketList;
}

// The first call does more than read: it goes through UpdateSelectedBall, which writes the
// selection back and raises OnUpdateSelectedBall. While the market is empty, currentBall stays
// null and each call repeats this.
std::shared_ptr<const BallType> MarketManager::CurrentBall() {
  if (currentBall) return currentBall;
  UserDataManager* data = UserDataManager::Instance();
  UpdateSelectedBall(data ? data->SelectedBall() : -1);
  return currentBall;
}

std::shared_ptr<const BallType> MarketManager::FindBall(int id) {
  for (const auto& ball : BallTypeMarketList()) {
    if (ball->Id == id) return ball;
  }
  return nullptr;
}

void MarketManager::SelectBall(int id) {
  UpdateSelectedBall(id);
}

void MarketManager::UpdateSelectedBall(int id) {
  const auto& market = BallTypeMarketList();
  const auto found = std::find_if(market.begin(), market.end(), [id](const auto& b) {
    return id == -1 ? b->UnlockType == UnlockType::Default : b->Id == id;
  });
  currentBall = found != market.end() ? *found : nullptr;
  // When -1 finds a Default skin, -1 is what gets stored again, and BallType::State reads that as
  // the Default skin being in use.
  int stored = id;
  // A selection the market cannot show (a skin dropped from the catalogue, a second Default
  // skin) would leave the balls without a skin and no row in use; the player gets the first
  // skin of the market instead, and the store says so too.
  if (!currentBall && !market.empty()) {
    currentBall = market.front();
    stored = currentBall->Id;
    engine::Log::Warning("MarketManager: ball " + std::to_string(id) +
                         " is not in the market; using ball " + std::to_string(stored) +
                         " instead");
  }
  if (!currentBall) engine::Log::Warning("MarketManager: the market has no ball types");

  // The store is written before the event because BallType::State reads the selection from it; a
  // listener redrawing from State would otherwise still see the old skin in use.
  if (UserDataManager* data = UserDataManager::Instance()) data->SetSelectedBall(stored);
  OnUpdateSelectedBall.Invoke();
  if (StoreNotificationHandler* badge = StoreNotificationHandler::Instance()) {
    auto* purse = ZintGames::Obsolete::ZintUserDataManager::Instance();
    badge->CheckForNotification(purse ? purse->Currency() : 0.0);
  }
}

std::shared_ptr<const BallType> MarketManager::GetFollowBall() {
  for (const auto& ball : BallTypeMarketList()) {
    if (ball->UnlockType == UnlockType::Follow && !ball->IsUnlocked()) return ball;
  }
  return nullptr;
}

std::shared_ptr<const BallType> MarketManager::GetVideoBall() {
  std::vector<std::shared_ptr<const BallType>> locked;
  for (const auto& ball : BallTypeMarketList()) {
    if (ball->UnlockType == UnlockType::Video && !ball->IsUnlocked()) locked.push_back(ball);
  }
  if (locked.empty()) return nullptr;
  // The upper bound has to be exclusive: with three locked skins the index may be 0, 1 or 2. The
  // case of no locked skin has returned above.
  return locked[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(locked.size())))];
}

bool MarketManager::CanAffordAnything() {
  const auto& market = BallTypeMarketList();
  return std::any_of(market.begin(), market.end(), [](const auto& ball) {
    return !ball->IsUnlocked() && ball->UnlockType == UnlockType::Coin && ball->CanAfford();
  });
}

void MarketManager::UnlockAll() {
  // One transaction spans the whole loop, around the one each Grant opens for a skin not yet
  // owned.
  engine::PlayerPrefs::Transaction unlockAll;
  for (const auto& ball : BallTypeMarketList()) ball->Grant(Payments::kAll);
}

void MarketManager::OpenMarketPopup() {
  auto* popup = ZintGames::Popup::PopupManager::Open(
      marketTemplate, {"MarketManager", "market popup", "the market stays closed"});
  if (!popup) return;
  popup->OnClose.Add(this, &MarketManager::OnMarketClose);
  // Asked before the panel is hidden; afterwards the answer would describe what the market did,
  // not what was there before.
  ballPanelWasShown = BallPanelShown();
  SetActiveBallPanel(false);
}

ZintGames::Popup::PopupBase* MarketManager::ShowNewBall(std::shared_ptr<const BallType> won) {
  // Only a moment: a scene without it (a test's, a tool's) grants the skin all the same.
  if (!won || !newBallTemplate || !ZintGames::Popup::PopupManager::Instance()) return nullptr;
  // The setup captures won by reference and moves it out, so it has to run before this method
  // returns, and only once.
  return ZintGames::Popup::PopupManager::Open<PopupNewBall>(
      newBallTemplate, {"MarketManager", "new ball", "the skin is won without it"},
      [&won](PopupNewBall& popup) { popup.Init(std::move(won)); });
}

void MarketManager::OnMarketClose(ZintGames::Popup::PopupBase& popupBase) {
  popupBase.OnClose.Remove(this, &MarketManager::OnMarketClose);
  // Only what was showing: a panel hidden by a boom waiting for its ball stays hidden.
  if (ballPanelWasShown) SetActiveBallPanel(true);
}

std::function<void(bool)>& MarketManager::ActiveBallPanelHook() {
  return engine::PerEngine<BallPanelHook>().hook;
}

void MarketManager::SetActiveBallPanelHook(std::function<void(bool)> hook) {
  ActiveBallPanelHook() = std::move(hook);
}

void MarketManager::SetActiveBallPanel(bool active) {
  if (const auto& hook = ActiveBallPanelHook()) hook(active);
}

void MarketManager::SetBallPanelShownHook(std::function<bool()> hook) {
  engine::PerEngine<BallPanelHook>().shown = std::move(hook);
}

bool MarketManager::BallPanelShown() {
  // Without a way to ask, the market shows the panel again as it always did.
  const auto& shown = engine::PerEngine<BallPanelHook>().shown;
  return shown ? shown() : true;
}
