#pragma once
#include "foundation/PopupBase.h"
#include "platform/Action.h"
#include "platform/Ref.h"
#include "platform/ui/Sprite.h"

namespace engine {
class Label;
}

// Asks before coins are spent: the skin's icon, its price, confirm and close.
class PopupConfirmation : public ZintGames::Popup::PopupBase {
 public:
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Label> coinAmountText;
  // Run when the player confirms, just before the popup closes.
  engine::Action<> OnConfirm;

  template <class F>
  static void Fields(F& f) {
    ZintGames::Popup::PopupBase::Fields(f);
    f.Field("icon", &PopupConfirmation::icon);
    f.Field("coinAmountText", &PopupConfirmation::coinAmountText);
    f.Method("Init", &PopupConfirmation::Init);
    f.Method("OnConfirmButtonClick", &PopupConfirmation::OnConfirmButtonClick);
    f.Method("OnCloseButtonClick", &PopupConfirmation::OnCloseButtonClick);
  }

  int Price() const { return price; }
  void SetPrice(int value) { price = value; }
  const engine::Sprite& Icon() const { return iconSprite; }
  void SetIcon(const engine::Sprite& value) { iconSprite = value; }

  void Init();
  void OnConfirmButtonClick();
  void OnCloseButtonClick();


 private:
  int price = 0;
  engine::Sprite iconSprite;
};
