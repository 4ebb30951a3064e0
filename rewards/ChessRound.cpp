/*
 * Shows one of three images by switching their game objects on or off.
 */
#include "rewards/ChessRound.h"

#include "platform/GameObject.h"

namespace {

void Show(const engine::Ref<engine::Image>& image, bool active) {
  if (image) image->gameObject().SetActive(active);
}

}  // namespace

void ChessRound::SetStatus(Status status) {
  // Each case sets all three images, so the result does not depend on the status shown before.
  switch (status) {
    case Status::Approved:
      Show(approvedImage, true);
      Show(nextImage, false);
      Show(normalImage, false);
      break;
    case Status::Next:
      Show(approvedImage, false);
      Show(nextImage, true);
      Show(normalImage, false);
      break;
    case Status::None:
      Show(approvedImage, false);
      Show(nextImage, false);
      Show(normalImage, true);
      break;
  }
}
