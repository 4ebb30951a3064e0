/*
 * Each update pulls the video's state from the current ad network and redraws the bar, the
 * countdown and the pulsing picture from it; the two press handlers pass control the other way. Of
 * the playback, only the last number shown is kept here.
 */
#include "platform/services/AdVideoScreen.h"

#include <cmath>
#include <string>

#include "platform/Engine.h"
#include "platform/Transform.h"
#include "platform/services/AdNetwork.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace engine {

void AdVideoScreen::Update() {
  const AdNetwork& network = AdNetwork::Current();
  const float length = network.videoLength();
  const float played = network.videoElapsed();
  if (Image* bar = progress.Get()) bar->SetFillAmount(length > 0 ? played / length : 1.0f);
  if (Label* label = countdown.Get()) {
    // Rounding up holds the count at 1 until the end: with 0.8 seconds left it still shows 1.
    const int left = network.rewardGranted() ? 0 : static_cast<int>(std::ceil(length - played));
    if (left != shownSeconds_) {
      shownSeconds_ = left;
      label->SetText(left > 0 ? "Reward in " + std::to_string(left) : "Reward earned!");
    }
  }
  if (Transform* t = picture.Get()) {
    const float beat = network.rewardGranted() ? 0.0f : std::sin(played * 5.0f) * 0.04f;
    t->SetLocalScale(Vector3(1.0f + beat));
  }
}

void AdVideoScreen::OnCloseClicked() {
  AdNetwork::Current().CloseVideo();
}

void AdVideoScreen::OnVideoClicked() {
  AdNetwork::Current().ClickVideo();
}

}  // namespace engine
