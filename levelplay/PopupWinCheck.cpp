#include "levelplay/PopupWinCheck.h"

#include "levelplay/Events.h"
#include "levelplay/LevelManager.h"
#include "platform/Log.h"
#include "platform/ui/UiTweens.h"

void PopupWinCheck::Show(float animationDuration) {
  ZintGames::Popup::PopupBase::Show(animationDuration);
  if (!isSubscribed) {
    isSubscribed = true;
    Events::OnBallSelected.Add(this, &PopupWinCheck::OnBallSelected);
  }
  if (!fill) {
    engine::Log::Error("PopupWinCheck has no fill image");
    return;
  }
  _tweener = engine::DOFillAmount(*fill, 1, 1);
  _tweener->SetEase(engine::EaseType::Linear);
  _tweener->OnComplete([this] {
    OnFinishCheck();
    // The win's popups and the next level's start screen come up this frame; the spent panel
    // must not show over them while its close waits.
    if (popupContent) popupContent->SetActive(false);
    Close(0.1f);
    Events::OnFinishCheckAction();
    Events::OnRemoveSelectable();
  });
}

bool PopupWinCheck::IsChecking() const {
  return _tweener && _tweener->IsActive();
}

void PopupWinCheck::OnBallSelected(const std::string&) {
  if (!_tweener) return;
  _tweener->Kill();
  if (LevelManager* level = LevelManager::Instance()) level->ContinueCheckValid();
  Close(0);
}

void PopupWinCheck::OnFinishCheck() {
  engine::Log::Debug("win");
}

void PopupWinCheck::Close(float delay) {
  // An immediate close destroys the popup, so the subscription is dropped before it.
  if (isSubscribed) {
    isSubscribed = false;
    Events::OnBallSelected.Remove(this, &PopupWinCheck::OnBallSelected);
  }
  ZintGames::Popup::PopupBase::Close(delay);
}
