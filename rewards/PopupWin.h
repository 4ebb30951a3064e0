#pragma once
#include <vector>

#include "foundation/PendingRewards.h"
#include "foundation/PopupBase.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "rewards/ChessRound.h"

// Closes every won normal level: plays the win sound, shows the road to the next chest,
// reports the finished level and pays its coins, 30 through the next button (shown after two
// seconds) or 90 through the triple button after a rewarded video. When the coins have landed
// the popup closes and the next level is built.
class PopupWin : public ZintGames::Popup::PopupBase {
 public:
  // The coin images of each burst and the coins they credit.
  static constexpr int kNextCoinImages = 8;
  static constexpr int kNextCoins = PendingRewards::kPlainWinCoins;
  static constexpr int kTripleCoinImages = 10;
  static constexpr int kTripleCoins = PendingRewards::kTripleWinCoins;

  engine::Ref<engine::Button> nextButton;
  engine::Ref<engine::Button> tripleButton;
  std::vector<engine::Ref<ChessRound>> chessRounds;
  // The round of pips with its caption, shown only while the round really ends in a chest;
  // before that the label names the level that brings the first one.
  engine::Ref<engine::GameObject> chessRoundGroup;
  engine::Ref<engine::GameObject> chessRoundCaption;
  engine::Ref<engine::Label> chestLevelText;

  template <class F>
  static void Fields(F& f) {
    ZintGames::Popup::PopupBase::Fields(f);
    f.Field("nextButton", &PopupWin::nextButton);
    f.Field("tripleButton", &PopupWin::tripleButton);
    f.Field("chessRounds", &PopupWin::chessRounds);
    f.Field("chessRoundGroup", &PopupWin::chessRoundGroup);
    f.Field("chessRoundCaption", &PopupWin::chessRoundCaption);
    f.Field("chestLevelText", &PopupWin::chestLevelText);
  }

  bool WantsFrameUpdates() const override { return false; }

  engine::Routine ShowNextButton();
  // The pips after this win's chest progress.
  void CheckCurrenChessProcess();
  // The round when the chest at its end really comes, otherwise "CHEST AT LEVEL N" for the
  // level that brings the next chest.
  void ShowRoadToChest();
  void OnNextButtonClick();
  void OnTripleButtonClick();

 protected:
  void OnEnable() override;

 private:
  // Both buttons go dead: one reward per win.
  void RemoveButtonHandlers();
  void TakeReward(engine::Button& from, int coinImages, int coins, const char* reason);
};
