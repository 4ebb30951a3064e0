#pragma once
#include "foundation/ZintBehaviour.h"

namespace ZintGames {

// Gives its UI rectangle extra height on tall screens, where the notch and the rounded corners
// would otherwise eat into it.
class IPhoneXUIHandler : public ZintBehaviour {
 public:
  float SizeDifference = 70;

  void Start() override;

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("SizeDifference", &IPhoneXUIHandler::SizeDifference);
  }
};

}  // namespace ZintGames
