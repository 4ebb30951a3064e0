#pragma once
#include <vector>

#include "foundation/ZintBehaviour.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

// The look of a button that plays a rewarded video (the win's triple reward, the skin offer,
// the chest's extra keys, a challenge's retry): while no video is ready its faces go grey, as
// the tool buttons' do, and "NO VIDEO" shows under it; it brightens when one loads. It checks
// five times a second while it is on screen.
class VideoButtonLook : public ZintBehaviour {
 public:
  static constexpr const char* kCheckVideoReady = "CheckVideoReady";

  // The images that grey out, at half their own colour.
  std::vector<engine::Ref<engine::Image>> faces;
  engine::Ref<engine::Label> noVideoText;

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("faces", &VideoButtonLook::faces);
    f.Field("noVideoText", &VideoButtonLook::noVideoText);
    f.Method(kCheckVideoReady, &VideoButtonLook::CheckVideoReady);
  }

  bool WantsFrameUpdates() const override { return false; }

  void CheckVideoReady();
  // Whether it shows that no video is ready.
  bool ShowsNoVideo() const { return showsNoVideo; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Show(bool videoReady);

  // The faces' own colours, taken the first time they are greyed.
  std::vector<engine::Color> authored;
  bool showsNoVideo = false;
};
