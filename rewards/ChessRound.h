#pragma once
#include "foundation/ZintBehaviour.h"
#include "platform/Ref.h"
#include "platform/ui/Image.h"

// One pip of the win popup's road to the next chest: done, next to be done, or still ahead.
class ChessRound : public ZintBehaviour {
 public:
  enum class Status { Approved = 0, Next = 1, None = 2 };

  engine::Ref<engine::Image> approvedImage;
  engine::Ref<engine::Image> nextImage;
  engine::Ref<engine::Image> normalImage;

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("approvedImage", &ChessRound::approvedImage);
    f.Field("nextImage", &ChessRound::nextImage);
    f.Field("normalImage", &ChessRound::normalImage);
  }

  bool WantsFrameUpdates() const override { return false; }

  // Shows the look of `status`; a value outside the three changes nothing.
  void SetStatus(Status status);
};
