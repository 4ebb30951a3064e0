#pragma once
#include "foundation/HapticTypes.h"
#include "foundation/ZintBehaviour.h"

namespace ZintGames::Examples {

// A sample button that plays the chosen haptic on each click of the UI button on its object.
class HapticButton : public ZintBehaviour {
 public:
  Haptic::HapticTypes type = Haptic::HapticTypes::Selection;

  void Start() override;

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("type", &HapticButton::type);
  }
};

}  // namespace ZintGames::Examples
