#pragma once
#include "foundation/ZintBehaviour.h"

namespace ZintGames {

// Keeps a UI rectangle clear of a phone's notch and home bar, as far as the game knows them:
// the insets it was given (--safe-area, or the browser's safe-area insets).
//
// As a header (the default) the rectangle grows by the top inset, so what hangs from its bottom
// moves down out of the notch; while no insets were given, a tall screen is taken to have a notch
// of SizeDifference. With `keepClear` the rectangle is laid out in what the given insets leave of
// its parent's box instead (its parent must cover the screen): what hangs from the top comes down
// by the top inset, what hangs from the bottom rises by the bottom inset, and a rectangle
// stretched over the screen shrinks to the part between them. It makes no guess: the HUD would
// move on every tall window, which has no notch. Either follows the insets when they change (a
// window resized, a phone turned).
class IPhoneXUIHandler : public ZintBehaviour {
 public:
  float SizeDifference = 70;
  bool keepClear = false;

  void Start() override;
  void Update() override;
  // Applies the screen's insets as they are now.
  void Apply();

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("SizeDifference", &IPhoneXUIHandler::SizeDifference);
    f.Field("keepClear", &IPhoneXUIHandler::keepClear);
  }

 private:
  float grown = 0;  // the height added to the header so far
};

}  // namespace ZintGames
