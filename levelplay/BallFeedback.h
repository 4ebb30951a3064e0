#pragma once
#include <array>

#include "foundation/ZintBehaviour.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace engine {
struct Collision;
}

// What a ball's landing looks and sounds like: its look squashes along the blow and springs
// back through a stretch, a puff of dust rises where it hit, and a click plays as loud as the
// blow was hard. It only ever moves the look: the ball's body, collider and flight are the
// physics' alone, so play goes exactly as it would without it.
class BallFeedback : public ZintBehaviour {
 public:
  // The look's holder, between the ball and its look, which the squash scales along the blow.
  engine::Ref<engine::GameObject> squash;
  // The look itself, turned back against the holder's turn so the skin keeps its orientation.
  engine::Ref<engine::GameObject> look;

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("squash", &BallFeedback::squash);
    f.Field("look", &BallFeedback::look);
  }

  // Speeds along the contact normal, in metres a second, at which each reaction begins.
  static constexpr float kClickSpeed = 1.2f;
  static constexpr float kSquashSpeed = 2.5f;
  static constexpr float kPuffSpeed = 4.0f;
  // How long a squash and its spring back last.
  static constexpr float kSquashSeconds = 0.3f;

  // 0 for a touch at the click's threshold, 1 for a hard drop and anything harder.
  static float Strength(float normalSpeed);
  // How much the look is flattened at the moment of a landing at this speed (0: not at all).
  static float SquashAmount(float normalSpeed);
  // The look's scale along the blow `seconds` after a squash of `amount`: below 1 while it
  // squashes, a little above while it springs back, exactly 1 once it is over.
  static float AlongScale(float amount, float seconds);

  // The squash now under way (0 when the look is at rest).
  float squashAmount() const { return amount_; }

  void OnCollisionEnter(engine::Collision& collision) override;
  void Update() override;

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  void ApplySquash();
  // The ball's colour, which its puff takes a pastel of.
  engine::Color Tint();
  void Rest();

  engine::Vector3 normal_{0, 1, 0};  // world direction of the last blow, towards the ball
  float amount_ = 0;
  float age_ = 0;
  bool fresh_ = false;
  // The body's velocity at the last two frame updates, newest first.
  std::array<engine::Vector3, 2> lastVelocities_{};
  engine::Quaternion lookRotation_{1, 0, 0, 0};
  engine::Vector3 lookPosition_{0};
};
