#pragma once
#include <string>

#include "challenges/PopupChallenge.h"
#include "foundation/PoolableObject.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

class ChallengeDetail;

// One challenge of the challenge list: its picture and the look its state calls for (locked
// with its unlock level, open to play, passed with the best time, failed with a retry after a
// video), with the reward while there is one to win. A row of the effect pool.
class ChallengeItem : public ZintGames::PoolableObject {
 public:
  engine::Ref<engine::Image> challengeImage;
  engine::Ref<engine::Label> reachLevelText;
  engine::Ref<engine::Label> coinRewardText;
  engine::Ref<engine::Image> ballRewardImage;
  engine::Ref<engine::GameObject> playButton;
  engine::Ref<engine::GameObject> retryButton;
  engine::Ref<engine::GameObject> lockImage;
  engine::Ref<engine::GameObject> passText;
  engine::Ref<engine::Label> bestScoreText;
  engine::Ref<engine::GameObject> failedText;
  engine::Ref<engine::GameObject> rewardGroup;
  // The time limit, shown in every state.
  engine::Ref<engine::Label> timeText;

  template <class F>
  static void Fields(F& f) {
    ZintGames::PoolableObject::Fields(f);
    f.Field("challengeImage", &ChallengeItem::challengeImage);
    f.Field("reachLevelText", &ChallengeItem::reachLevelText);
    f.Field("coinRewardText", &ChallengeItem::coinRewardText);
    f.Field("ballRewardImage", &ChallengeItem::ballRewardImage);
    f.Field("playButton", &ChallengeItem::playButton);
    f.Field("retryButton", &ChallengeItem::retryButton);
    f.Field("lockImage", &ChallengeItem::lockImage);
    f.Field("passText", &ChallengeItem::passText);
    f.Field("bestScoreText", &ChallengeItem::bestScoreText);
    f.Field("failedText", &ChallengeItem::failedText);
    f.Field("rewardGroup", &ChallengeItem::rewardGroup);
    f.Field("timeText", &ChallengeItem::timeText);
    f.Method("OnPlayClick", &ChallengeItem::OnPlayClick);
    f.Method("OnRetryClick", &ChallengeItem::OnRetryClick);
  }

  bool WantsFrameUpdates() const override { return false; }

  void Init() override {}
  void CleanUp() override {}

  void Initialize(const ChallengeDetail& detail);
  void RefreshElements();
  void OnPlayClick();
  void OnRetryClick();

  const ChallengeDetail* challengeDetail() const { return detail_; }
  PopupChallenge* Popup() const { return popup_.Get(); }
  void SetPopup(PopupChallenge* popup) { popup_ = popup; }

  // "mm:ss", each at least two digits: 14 s is "00:14", 605 s is "10:05".
  static std::string FormatBestScore(int seconds);

 protected:
  void OnSetParent() override;

 private:
  void ShowReward();

  // The catalogue's asset, which the challenge manager keeps for the whole run.
  const ChallengeDetail* detail_ = nullptr;
  engine::Ref<PopupChallenge> popup_;
};
