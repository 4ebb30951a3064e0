#pragma once
#include <string>

#include "foundation/ZintBehaviour.h"
#include "platform/Ref.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

// A HUD tool button whose first use is free, once per player, and whose every later use costs
// a rewarded video. It shows which of the two a press needs, checks five times a second whether
// a video is ready while one is needed, holds a challenge's countdown while a video plays and
// hands a granted use to the tool (OnButtonClick).
class AdButton : public ZintBehaviour {
 public:
  static constexpr const char* kCheckButtonReady = "CheckButtonReady";

  // The store key of this button's free-use flag: 0 or absent while the free use is open.
  std::string buttonKey;
  engine::Ref<engine::Image> videoImage;
  engine::Ref<engine::Image> loadingImage;
  engine::Ref<engine::Image> buttonImage;
  engine::Ref<engine::Label> readyText;
  // "NO VIDEO", shown under the button in place of its caption (the tool's name) while a use
  // needs a video and none is ready.
  engine::Ref<engine::Label> noVideoText;
  engine::Ref<engine::Label> captionText;

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("buttonKey", &AdButton::buttonKey);
    f.Field("videoImage", &AdButton::videoImage);
    f.Field("loadingImage", &AdButton::loadingImage);
    f.Field("buttonImage", &AdButton::buttonImage);
    f.Field("readyText", &AdButton::readyText);
    f.Field("noVideoText", &AdButton::noVideoText);
    f.Field("captionText", &AdButton::captionText);
    f.Method("ButtonClick", &AdButton::ButtonClick);
    f.Method(kCheckButtonReady, &AdButton::CheckButtonReady);
  }

  // A free use is open (which it then keeps) or a video has granted one.
  bool IsReadyToUse();
  virtual bool IsVideoReady();
  // The press.
  virtual void ButtonClick();
  // A video has granted a use.
  virtual void OnWatchVideo();
  // Uses the tool.
  virtual void OnButtonClick() {}
  void UpdateUI();
  void CheckButtonReady();

  bool WantsFrameUpdates() const override { return false; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

  bool FreeUseOpen() const;
  // Starts the readiness poll at once and then every 0.2 seconds.
  void StartReadyPoll();
  bool InChallenge() const;
  void PauseCountdown() const;
  void ContinueCountdown() const;
  // A use taken and not spent comes back: a free one stays free (its stored flag is cleared),
  // a paid one waits for the next press.
  void GiveUseBack(bool wasFree);
  // The face and the caption for whether a video is ready now.
  void ShowVideoReadiness(bool videoReady);
  void ShowCaption(bool noVideo);

  bool isReadyToUse = false;
};
