#pragma once
#include <functional>

#include "foundation/ZintBehaviour.h"
#include "platform/Math.h"

// One coin of a burst: it grows in where it appeared, dips down and to the left, then flies to
// the coin counter, shrinking as it goes, and gives a light haptic pulse when it lands.
class UiCoinMove : public ZintBehaviour {
 public:
  // Canvas units per scene unit: the coins' offsets (the burst's spread, the dip) are scene
  // distances, and the canvas measures in reference pixels.
  static constexpr float kCanvasUnitsPerUnit = 150;

  // Once, when this coin lands; only the last coin of a burst carries it.
  std::function<void()> OnComplete;
  engine::Vector3 originPos{0};
  engine::Vector3 targetPos{0};

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Method("MovePath2", &UiCoinMove::MovePath2);
    f.Method("OnCompleteMove", &UiCoinMove::OnCompleteMove);
  }

  void Activate();
  void MoveToTarget(engine::Vector3 target);
  void Move();
  void MovePath2();
  void OnCompleteMove();

  // Screen pixels per scene unit for a coin under `canvasChild`'s canvas.
  static float UnitInPixels(const engine::Component& canvasChild);

  bool WantsFrameUpdates() const override { return false; }
};
