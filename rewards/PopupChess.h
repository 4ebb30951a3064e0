#pragma once
#include <memory>
#include <vector>

#include "foundation/PendingRewards.h"
#include "foundation/PopupBase.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "rewards/ChessItem.h"
#include "rewards/ChessKey.h"

class BallType;

// Every fourth win from the eighth on: nine chests and a key for each key icon of the template
// (three). Each key opens a chest that pays 20, 50 or 100 coins; when they are spent a rewarded
// video gives as many keys again, whose chests pay 50 or 100 coins or the prize ball shown at
// the top.
class PopupChess : public ZintGames::Popup::PopupBase {
 public:
  static constexpr int kChests = 9;
  static constexpr const char* kPlayIdle = "PlayIdle";  // repeating timer, every 3 s

  engine::Ref<engine::Transform> chessGroupTransform;
  std::vector<engine::Ref<ChessKey>> chessKeys;
  engine::Ref<engine::Button> getKeyButton;
  engine::Ref<engine::Image> topPrizeImage;
  engine::Ref<engine::GameObject> selectChessText;
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Button> endButton;
  engine::Ref<engine::GameObject> confetti;

  template <class F>
  static void Fields(F& f) {
    ZintGames::Popup::PopupBase::Fields(f);
    f.Field("chessGroupTransform", &PopupChess::chessGroupTransform);
    f.Field("chessKeys", &PopupChess::chessKeys);
    f.Field("getKeyButton", &PopupChess::getKeyButton);
    f.Field("topPrizeImage", &PopupChess::topPrizeImage);
    f.Field("selectChessText", &PopupChess::selectChessText);
    f.Field("closeButton", &PopupChess::closeButton);
    f.Field("endButton", &PopupChess::endButton);
    f.Field("confetti", &PopupChess::confetti);
    f.Method("Init", &PopupChess::Init);
    f.Method(kPlayIdle, &PopupChess::PlayIdle);
    f.Method("OnGetKeyButtonClick", &PopupChess::OnGetKeyButtonClick);
    f.Method("OnCloseClick", &PopupChess::OnCloseClick);
  }

  bool WantsFrameUpdates() const override { return false; }

  // Takes the nine chests from the effect pool and deals the first keys; the level controller
  // runs it before showing the popup.
  void Init();
  int KeyNumber() const { return keyNumber; }
  // The keys each round deals: one for each key icon.
  int KeyCount() const { return static_cast<int>(chessKeys.size()); }
  bool IsWatch() const { return isWatch; }
  const std::vector<engine::Ref<ChessItem>>& ChessItems() const { return chessItems; }
  const std::shared_ptr<const BallType>& PrizeBall() const { return prizeBall; }

  // A closed chest, picked at random, shakes to draw the eye.
  void PlayIdle();
  void OnChessOpen(ChessItem& chessItem);
  void RemoveEvents();
  void OnGetKeyButtonClick();
  void OnCloseClick();

 private:
  void SetKeysAvailable();
  void OfferMoreKeys();
  // The popup as a game that ended with it open left it: keys, extra keys, the prize won.
  void TakeUp(const PendingRewards::Chest& left);
  // What is left to take up, stored (or cleared once nothing is).
  void StoreKeys() const;
  // What a chest opened holds, paid and stored with the key it took.
  void Open(ChessItem& chest);

  std::vector<engine::Ref<ChessItem>> chessItems;
  int keyNumber = 0;
  bool isWatch = false;
  std::shared_ptr<const BallType> prizeBall;
  bool isOpenPrize = false;
};
