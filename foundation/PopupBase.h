#pragma once
#include "foundation/ZintBehaviour.h"
#include "platform/Action.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/ui/Image.h"

namespace ZintGames::Popup {

// A modal window. Its caller makes it from a template and hands it to PopupManager, which
// places it on the popup layer; it closes itself, tells its subscribers, gives back the pooled
// rows it holds and is destroyed.
class PopupBase : public ZintBehaviour {
 public:
  // The dimming image behind the content: only its alpha is animated, from 0 up to the alpha
  // the template gives it.
  engine::Ref<engine::Image> background;
  // The panel that scales in; the popup's own object when unset.
  engine::Ref<engine::GameObject> popupContent;
  // Full-screen popups shrink into place from 1.2, the others pop up from almost nothing.
  bool isFullScreen = false;
  bool ShowBackground = true;

  // Once, as the popup closes, before its pooled rows go back and it is destroyed.
  engine::Action<PopupBase&> OnClose;
  // When the show animation has ended.
  engine::Action<PopupBase&> OnShowComplete;

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("background", &PopupBase::background);
    f.Field("popupContent", &PopupBase::popupContent);
    f.Field("isFullScreen", &PopupBase::isFullScreen);
    f.Field("ShowBackground", &PopupBase::ShowBackground);
    f.Method("OnShowCompleted", &PopupBase::OnShowCompleted);
  }

  // After `delay` seconds of game time; 0 closes at once.
  virtual void Close(float delay);
  // Scales the content in over `animationDuration` seconds and fades the background in.
  virtual void Show(float animationDuration);
  virtual void OnFadeUpdate(float newAlpha);
  virtual void ShowInstantly();
  virtual void OnShowCompleted();
  virtual void OnPreInit();

 protected:
  // The first start; subclasses that override it call this one too.
  void Start() override;

  engine::Routine DelayedClose(float delay);

  // A popup that holds game time while it is open shows itself on real time.
  bool animatesOnRealTime = false;

 private:
  // Show began the background's fade: a fade over within the frame it began in (a long frame)
  // must not be undone by the first start that follows.
  bool fadeBegun_ = false;
};

}  // namespace ZintGames::Popup
