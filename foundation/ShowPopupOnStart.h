#pragma once
#include "foundation/ZintBehaviour.h"
#include "platform/Template.h"

namespace ZintGames::Examples {

// A sample for developer scenes: opens a popup from its template once the scene has started,
// so a popup's look can be checked (and captured) without playing up to it.
class ShowPopupOnStart : public ZintBehaviour {
 public:
  engine::TemplateRef popup;
  float delay = 0;

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("popup", &ShowPopupOnStart::popup);
    f.Field("delay", &ShowPopupOnStart::delay);
  }

  void Start() override;
};

}  // namespace ZintGames::Examples
