#pragma once
#include <memory>

#include "foundation/PopupBase.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

class BallType;

// Between levels, now and then: one ball skin that the market sells for several videos, offered
// for a single one. A watched video unlocks it and puts it in use; the popup closes after the
// video whatever its outcome, or by its close button, which shows after two seconds.
class PopupSkinUnlocked : public ZintGames::Popup::PopupBase {
 public:
  engine::Ref<engine::Image> ballIcon;
  engine::Ref<engine::Button> getItButton;
  engine::Ref<engine::Button> closeButton;

  template <class F>
  static void Fields(F& f) {
    ZintGames::Popup::PopupBase::Fields(f);
    f.Field("ballIcon", &PopupSkinUnlocked::ballIcon);
    f.Field("getItButton", &PopupSkinUnlocked::getItButton);
    f.Field("closeButton", &PopupSkinUnlocked::closeButton);
    f.Method("Init", &PopupSkinUnlocked::Init);
    f.Method("OnUseButtonClick", &PopupSkinUnlocked::OnUseButtonClick);
    f.Method("OnCloseClick", &PopupSkinUnlocked::OnCloseClick);
  }

  bool WantsFrameUpdates() const override { return false; }

  const engine::Sprite& BallIcon() const { return ballIconSprite; }
  void SetBallIcon(const engine::Sprite& icon) { ballIconSprite = icon; }
  const std::shared_ptr<const BallType>& details() const { return offered; }
  void SetDetails(std::shared_ptr<const BallType> type) { offered = std::move(type); }

  // Shows `BallIcon`; the level controller runs it before showing the popup.
  void Init();
  engine::Routine ShowCloseButton();
  void OnUseButtonClick();
  void OnCloseClick();

 protected:
  void OnEnable() override;

 private:
  engine::Sprite ballIconSprite;
  std::shared_ptr<const BallType> offered;
};
