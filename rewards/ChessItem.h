#pragma once
#include "foundation/PoolableObject.h"
#include "market/Reward.h"
#include "platform/Action.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/render/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

class PopupChess;

// One chest of the chest popup, lent by the effect pool for as long as the popup is open. A key
// opens it once; what it held (coins or the prize ball) is shown over its opened look.
class ChessItem : public ZintGames::PoolableObject {
 public:
  static constexpr const char* kAppear = "Chest.Appear";
  static constexpr const char* kIdle = "Chest.Idle";
  static constexpr const char* kUnlock = "Chest.Unlock";
  static constexpr const char* kNotUnlockable = "Chest.NotUnlockable";

  engine::Ref<engine::GameObject> chessLock;
  engine::Ref<engine::GameObject> chessUnlock;
  engine::Ref<engine::GameObject> coinGroup;
  engine::Ref<engine::Label> coinAmountText;
  engine::Ref<engine::Image> ballIcon;
  // The sparkle burst of the opening. UI effects are animated sprites here: the engine's
  // particle systems draw in the 3D scene, beneath the canvas.
  engine::Ref<engine::Animation> effectOpen;
  engine::Ref<engine::Animation> chestAnimation;
  engine::Ref<engine::Animation> coinGroupAnimation;
  engine::Ref<engine::Animation> ballAnimation;
  engine::Ref<::PopupChess> PopupChess;
  engine::Action<ChessItem&> OnChessOpen;

  template <class F>
  static void Fields(F& f) {
    ZintGames::PoolableObject::Fields(f);
    f.Field("chessLock", &ChessItem::chessLock);
    f.Field("chessUnlock", &ChessItem::chessUnlock);
    f.Field("coinGroup", &ChessItem::coinGroup);
    f.Field("coinAmountText", &ChessItem::coinAmountText);
    f.Field("ballIcon", &ChessItem::ballIcon);
    f.Field("effectOpen", &ChessItem::effectOpen);
    f.Field("chestAnimation", &ChessItem::chestAnimation);
    f.Field("coinGroupAnimation", &ChessItem::coinGroupAnimation);
    f.Field("ballAnimation", &ChessItem::ballAnimation);
    f.Method("OnOpenClick", &ChessItem::OnOpenClick);
  }

  bool WantsFrameUpdates() const override { return false; }

  bool IsOpen() const { return isOpen; }

  // The closed look.
  void Init() override;
  void CleanUp() override {}

  // Bound to the chest's button.
  void OnOpenClick();
  void PlayAppearAnimation();
  void PlayIdleAnimation();
  void PlayNotUnlockableAnimation();
  // Shows what this chest held: a picture (SetBallIcon) or its text, "{coin}  <sprite=0>".
  void ShowReward(const Reward& reward);
  void SetCoin(int coin);
  void SetBallIcon(const engine::Sprite& icon);
  engine::Routine OpenChestAudio();

 protected:
  // Back under the effect pool, where it lives between popups.
  void OnSetParent() override;

 private:
  void Play(const engine::Ref<engine::Animation>& player, const char* clip);

  bool isOpen = false;
};
