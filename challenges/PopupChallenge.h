#pragma once
#include <vector>

#include "foundation/PopupBase.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

class ChallengeItem;

// The challenge list: one row per challenge of the catalogue, in its order. Its rows are lent
// by the effect pool and go back there when the list closes.
class PopupChallenge : public ZintGames::Popup::PopupBase {
 public:
  engine::Ref<engine::Transform> challengesContent;
  std::vector<engine::Ref<ChallengeItem>> challengeItems;

  template <class F>
  static void Fields(F& f) {
    ZintGames::Popup::PopupBase::Fields(f);
    f.Field("challengesContent", &PopupChallenge::challengesContent);
    f.Method("Init", &PopupChallenge::Init);
    f.Method("OnCloseButtonClick", &PopupChallenge::OnCloseButtonClick);
  }

  bool WantsFrameUpdates() const override { return false; }

  void Init();
  void OnCloseButtonClick();
};
