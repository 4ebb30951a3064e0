#pragma once
#include <functional>
#include <string>

#include "foundation/PopupBase.h"
#include "platform/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

class ChallengeDetail;
class LevelManager;

// Offers a challenge that has just been unlocked, after a level build: its time and reward, a
// play button and a way out that leaves it in the list for later.
class PopupPlayChallenge : public ZintGames::Popup::PopupBase {
 public:
  engine::Ref<engine::Label> timeText;
  engine::Ref<engine::Label> coinText;
  engine::Ref<engine::Image> ballIcon;
  // The challenge's picture.
  engine::Ref<engine::Image> challengeImage;
  const ::ChallengeDetail* ChallengeDetail = nullptr;
  // The player closed the popup without playing.
  std::function<void()> OnCloseClick;

  template <class F>
  static void Fields(F& f) {
    ZintGames::Popup::PopupBase::Fields(f);
    f.Field("timeText", &PopupPlayChallenge::timeText);
    f.Field("coinText", &PopupPlayChallenge::coinText);
    f.Field("ballIcon", &PopupPlayChallenge::ballIcon);
    f.Field("challengeImage", &PopupPlayChallenge::challengeImage);
    f.Method("OnPlayButtonClick", &PopupPlayChallenge::OnPlayButtonClick);
    f.Method("OnCloseButtonClick", &PopupPlayChallenge::OnCloseButtonClick);
  }

  bool WantsFrameUpdates() const override { return false; }

  void Init(const ::ChallengeDetail& challengeDetail);
  void OnPlayButtonClick();
  void OnCloseButtonClick();

  // The level controller's offer after a level build: the newly unlocked challenge, made
  // current, in this popup; its way out shows the tap-to-start panel. False, and nothing
  // opened, when no challenge has just been unlocked.
  static bool Offer(LevelManager& level);

  // A float as its shortest decimal form: 60 is "60", 30.5 is "30.5".
  static std::string FormatSeconds(float seconds);
};
