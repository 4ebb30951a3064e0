#pragma once
#include "foundation/PopupBase.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

class ChallengeDetail;
class LevelManager;

// A challenge won in time: records the best time and, the first time only, passes the challenge
// and grants its reward through the claim button, which then leads back to normal play.
class PopupWinChallenge : public ZintGames::Popup::PopupBase {
 public:
  engine::Ref<engine::Label> coinText;
  engine::Ref<engine::Image> ballIcon;
  engine::Ref<engine::GameObject> rewardGroup;
  engine::Ref<engine::Image> imageButtonClaim;
  engine::Sprite okSprite;
  // The claim button's caption, read "OK" when there is nothing to claim.
  engine::Ref<engine::Label> claimText;
  // How long the challenge took, in the list's mm:ss form.
  engine::Ref<engine::Label> takenText;

  template <class F>
  static void Fields(F& f) {
    ZintGames::Popup::PopupBase::Fields(f);
    f.Field("coinText", &PopupWinChallenge::coinText);
    f.Field("ballIcon", &PopupWinChallenge::ballIcon);
    f.Field("rewardGroup", &PopupWinChallenge::rewardGroup);
    f.Field("imageButtonClaim", &PopupWinChallenge::imageButtonClaim);
    f.Field("okSprite", &PopupWinChallenge::okSprite);
    f.Field("claimText", &PopupWinChallenge::claimText);
    f.Field("takenText", &PopupWinChallenge::takenText);
    f.Method("Init", &PopupWinChallenge::Init);
    f.Method("OnClaimButtonClick", &PopupWinChallenge::OnClaimButtonClick);
  }

  bool WantsFrameUpdates() const override { return false; }

  // Scores the win; the level controller runs it before it shows the popup.
  void Init();
  // For a challenge passed whose reward the last run ended before claiming: the claim only.
  void InitPending(const ::ChallengeDetail& challenge);
  // At a start, opens the claim of a challenge passed in the last run and not claimed, or
  // pays its reward at once (with a log line) when the popup cannot be shown; false when no
  // popup was opened.
  static bool ResumePending(LevelManager& level);
  void OnClaimButtonClick();

  const ::ChallengeDetail* challengeDetail() const { return challenge_; }
  bool IsNewPassed() const { return isNewPassed; }

 private:
  void ShowReward(const ::ChallengeDetail& challenge);
  static void PayReward(const ::ChallengeDetail& challenge);

  const ::ChallengeDetail* challenge_ = nullptr;
  bool isNewPassed = false;
  bool claimed_ = false;
};
