#pragma once
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace engine {

// The ad network's video player on screen: it shows how much of the video has played (the
// progress bar and the seconds left until the reward) and passes the player's presses back to
// the network. The network makes it when a video starts and removes it when it closes.
class AdVideoScreen : public Component {
 public:
  Ref<Image> progress;
  Ref<Label> countdown;
  // Pulses while the video plays, so the screen reads as moving picture.
  Ref<Transform> picture;

  void Update() override;
  void OnCloseClicked();
  void OnVideoClicked();

  template <class F>
  static void Fields(F& f) {
    f.Field("progress", &AdVideoScreen::progress);
    f.Field("countdown", &AdVideoScreen::countdown);
    f.Field("picture", &AdVideoScreen::picture);
    f.Method("OnCloseClicked", &AdVideoScreen::OnCloseClicked);
    f.Method("OnVideoClicked", &AdVideoScreen::OnVideoClicked);
  }

 private:
  int shownSeconds_ = -1;
};

}  // namespace engine
