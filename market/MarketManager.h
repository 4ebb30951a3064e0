#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "foundation/MonoSingleton.h"
#include "foundation/PopupBase.h"
#include "market/BallType.h"
#include "market/BallTypeReorderable.h"
#include "platform/Action.h"
#include "platform/Fields.h"
#include "platform/Template.h"

// Owns the skin catalogue: orders it for the market, holds the skin in use, picks the skins
// that other screens offer as prizes and opens the market popup.
class MarketManager : public ZintGames::MonoSingleton<MarketManager> {
 public:
  BallTypeReorderable ballTypes;
  engine::TemplateRef marketTemplate;
  // The moment of a skin won.
  engine::TemplateRef newBallTemplate;
  // After every selection.
  engine::Action<> OnUpdateSelectedBall;

  template <class F>
  static void Fields(F& f) {
    ZintGames::MonoSingleton<MarketManager>::Fields(f);
    f.Field("ballTypes", &MarketManager::ballTypes);
    f.Field("marketTemplate", &MarketManager::marketTemplate);
    f.Field("newBallTemplate", &MarketManager::newBallTemplate);
    f.Method("OpenMarketPopup", &MarketManager::OpenMarketPopup);
    f.Method("UnlockAll", &MarketManager::UnlockAll);
    // Reading data (not listing methods): refuse a catalogue the market cannot work with.
    if constexpr (requires { f.obj.CheckCatalogue(f.json, f.ctx); }) {
      f.obj.CheckCatalogue(f.json, f.ctx);
    }
  }
  // Fails the read, naming the entry, on an empty slot, a repeated Id or no Default skin.
  void CheckCatalogue(const engine::Json& json, engine::ReadContext& ctx) const;

  bool WantsFrameUpdates() const override { return false; }

  // The catalogue in market order: the first Default skin, the Video skins, the Follow skins,
  // then the Coin skins from the cheapest. Built on first use and kept for the run.
  const std::vector<std::shared_ptr<const BallType>>& BallTypeMarketList();
  // The skin in use, resolved from the stored selection on first use.
  std::shared_ptr<const BallType> CurrentBall();
  void SelectBall(int id);
  void UpdateSelectedBall(int id);
  // The skin of the market with this Id, or null.
  std::shared_ptr<const BallType> FindBall(int id);
  // The first locked Follow skin of the market, or null.
  std::shared_ptr<const BallType> GetFollowBall();
  // A random locked Video skin of the market, or null.
  std::shared_ptr<const BallType> GetVideoBall();
  bool CanAffordAnything();
  void UnlockAll();
  void OpenMarketPopup();
  void OnMarketClose(ZintGames::Popup::PopupBase& popupBase);
  // Celebrates a skin just won, over whatever popup won it; null when there is nothing to show
  // it with (the skin is won all the same).
  ZintGames::Popup::PopupBase* ShowNewBall(std::shared_ptr<const BallType> won);

  // The market sits below level play, so the game's wiring hands in how to show or hide the
  // ball spawner panel (LevelManager.SetActiveBallPanel), for the running engine; the market
  // hides it while it is open.
  static void SetActiveBallPanelHook(std::function<void(bool)> hook);
  // And how to tell whether the panel is showing: closing the market gives back what it hid.
  static void SetBallPanelShownHook(std::function<bool()> hook);

 private:
  struct BallPanelHook {
    std::function<void(bool)> hook;
    std::function<bool()> shown;
  };
  static std::function<void(bool)>& ActiveBallPanelHook();
  static void SetActiveBallPanel(bool active);
  static bool BallPanelShown();

  std::vector<std::shared_ptr<const BallType>> sortedBallMarketList;
  bool isMarketListBuilt = false;
  std::shared_ptr<const BallType> currentBall;
  // Whether the ball panel was showing when the market opened.
  bool ballPanelWasShown = false;
};
