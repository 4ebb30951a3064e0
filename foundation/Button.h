#pragma once
#include "foundation/ZintBehaviour.h"
#include "platform/Action.h"
#include "platform/Ref.h"
#include "platform/ui/PointerHandlers.h"

namespace engine {
class Button;
}

namespace ZintGames {

// A button that fires once on a tap and keeps firing, ever faster, while it is held. The tap
// entry (ButtonTapped) is bound in data to one of the UI button's events; the hold repeats come
// from the pointer handlers here.
class Button : public ZintBehaviour,
               public engine::IPointerDownHandler,
               public engine::IPointerClickHandler,
               public engine::IPointerUpHandler,
               public engine::IPointerExitHandler {
 public:
  // Every tap (true) and every hold repeat (false).
  engine::Action<bool> OnHoldTap;

  // At most one tap between one release and the next, and none in a gesture whose hold has
  // repeated (the click of its release included).
  void ButtonTapped();
  void ProcessOnHoldTap(bool isFirstTap);

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;

  void Update() override;
  void OnDisable() override;

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Method("ButtonTapped", &Button::ButtonTapped);
  }

 protected:
  // The UI button on the same object, fetched once.
  engine::Button* m_Button();

 private:
  void EndHold();

  bool isHolding = false;
  // Both in sixtieths of a second.
  float timeCounter = 0;
  float timeCheckToUpgrade = 20;
  bool upgradedWithHold = false;
  // The last release ended a gesture; upgradedWithHold is cleared once its click is over.
  bool releaseEndedGesture = false;
  engine::Ref<engine::Button> button;
};

}  // namespace ZintGames
