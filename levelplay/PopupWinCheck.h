#pragma once
#include <string>

#include "foundation/PopupBase.h"
#include "platform/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

// The short confirmation after a solved pod: the bar fills for one second, and the level is
// won only if no ball falls out meanwhile.
class PopupWinCheck : public ZintGames::Popup::PopupBase {
 public:
  engine::Ref<engine::Image> fill;

  template <class F>
  static void Fields(F& f) {
    ZintGames::Popup::PopupBase::Fields(f);
    f.Field("fill", &PopupWinCheck::fill);
  }

  void Close(float delay) override;
  void Show(float animationDuration) override;

  bool IsChecking() const;

 private:
  void OnBallSelected(const std::string& key);
  void OnFinishCheck();

  engine::TweenHandle _tweener;
  bool isSubscribed = false;
};
