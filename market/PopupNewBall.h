#pragma once
#include <memory>

#include "foundation/PopupBase.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

class BallType;
namespace engine {
class Button;
class Label;
}  // namespace engine

// The moment a ball skin is won (unlocked by a video, found in a chest, bought in the market):
// "NEW BALL!" and its name over the new ball, shown large and turning, with a button to use it
// now. A skin that its winning has already put in use needs no choice, so LATER shows only
// for one that is not in use yet.
class PopupNewBall : public ZintGames::Popup::PopupBase {
 public:
  // The turning model: its mesh and material are the skin's, its first child the solid core.
  engine::Ref<engine::GameObject> ballModel;
  engine::Ref<engine::Label> nameText;
  engine::Ref<engine::Button> useButton;
  engine::Ref<engine::Button> laterButton;
  // The colour a skin tinted by the level's palette shows in.
  engine::Color showColor{1, 0.76f, 0.18f, 1};

  template <class F>
  static void Fields(F& f) {
    ZintGames::Popup::PopupBase::Fields(f);
    f.Field("ballModel", &PopupNewBall::ballModel);
    f.Field("nameText", &PopupNewBall::nameText);
    f.Field("useButton", &PopupNewBall::useButton);
    f.Field("laterButton", &PopupNewBall::laterButton);
    f.Field("showColor", &PopupNewBall::showColor);
    f.Method("OnUseClick", &PopupNewBall::OnUseClick);
    f.Method("OnLaterClick", &PopupNewBall::OnLaterClick);
  }

  // Turns per second, and the tilt it turns at.
  static constexpr float kTurnDegrees = 90;
  static constexpr float kTiltDegrees = 18;

  // Dresses the popup for the skin won; called before it is shown.
  void Init(std::shared_ptr<const BallType> won);
  const BallType* Ball() const { return ball.get(); }

  // Makes the skin the one in use, then closes.
  void OnUseClick();
  void OnLaterClick();

 protected:
  void Update() override;

 private:
  std::shared_ptr<const BallType> ball;
  float turn = 0;
};
