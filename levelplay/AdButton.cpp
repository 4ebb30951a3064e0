/*
 * Decides what a press on a tool button does: spend a ready use, or play a rewarded video to earn
 * one. The stored flag under buttonKey holds the free use, and isReadyToUse holds a use in hand.
 * While neither is there, a repeating check repaints the button as videos come and go. A watched
 * video just sets isReadyToUse, so the tool itself runs on the next press.
 */
#include "levelplay/AdButton.h"

#include "ads/AdManager.h"
#include "levelplay/LevelManager.h"
#include "platform/Store.h"
#include "platform/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace {

const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};

void Show(const engine::Ref<engine::Image>& image, bool shown) {
  if (image) image->gameObject().SetActive(shown);
}

void Tint(const engine::Ref<engine::Image>& image, const engine::Color& colour) {
  if (image) image->SetColor(colour);
}

}  // namespace

bool AdButton::FreeUseOpen() const {
  return engine::PlayerPrefs::GetInt(buttonKey, 0) == 0;
}

bool AdButton::IsReadyToUse() {
  if (FreeUseOpen()) {
    // Keeps the use in hand even after ButtonClick marks the free one as spent in the store.
    isReadyToUse = true;
    return true;
  }
  return isReadyToUse;
}

bool AdButton::IsVideoReady() {
  AdManager* ads = AdManager::Instance();
  return ads && ads->IsRewardedVideoReady();
}

void AdButton::OnEnable() {
  if (FreeUseOpen()) {
    isReadyToUse = true;
    UpdateUI();
  } else if (!isReadyToUse) {
    UpdateUI();
    StartReadyPoll();
  } else {
    UpdateUI();
  }
}

void AdButton::OnDisable() {
  // OnEnable starts the check again if a video is still needed.
  CancelInvoke(kCheckButtonReady);
}

void AdButton::StartReadyPoll() {
  // A poll still running would check twice as often.
  CancelInvoke(kCheckButtonReady);
  InvokeRepeating(kCheckButtonReady, 0, 0.2f);
}

void AdButton::UpdateUI() {
  const bool ready = IsReadyToUse();
  Show(loadingImage, !ready);
  Show(videoImage, !ready);
  if (readyText) readyText->gameObject().SetActive(ready);
  if (ready) {
    Tint(videoImage, kWhite);
    Tint(buttonImage, kWhite);
    ShowCaption(false);
  } else {
    // Has the last word on loadingImage: shown above, it is hidden again when a video is ready.
    // videoImage stays visible, white or grey.
    ShowVideoReadiness(IsVideoReady());
  }
}

void AdButton::CheckButtonReady() {
  ShowVideoReadiness(IsVideoReady());
}

void AdButton::ShowVideoReadiness(bool videoReady) {
  Show(loadingImage, !videoReady);
  Tint(videoImage, videoReady ? kWhite : kGrey);
  Tint(buttonImage, videoReady ? kWhite : kGrey);
  ShowCaption(!videoReady);
}

void AdButton::ShowCaption(bool noVideo) {
  if (noVideoText) noVideoText->gameObject().SetActive(noVideo);
  if (captionText) captionText->gameObject().SetActive(!noVideo);
}

void AdButton::GiveUseBack(bool wasFree) {
  if (wasFree) {
    engine::PlayerPrefs::SetInt(buttonKey, 0);
  } else {
    isReadyToUse = true;
  }
  // A use is in hand again, so video readiness no longer matters, and a check still running would
  // repaint the button as if it did.
  CancelInvoke(kCheckButtonReady);
  UpdateUI();
}

bool AdButton::InChallenge() const {
  const LevelManager* level = LevelManager::Instance();
  return level && level->IsChallenge();
}

void AdButton::PauseCountdown() const {
  if (LevelManager* level = LevelManager::Instance()) level->PauseCountdown();
}

void AdButton::ContinueCountdown() const {
  if (LevelManager* level = LevelManager::Instance()) level->ContinueCountdown();
}

void AdButton::ButtonClick() {
  if (engine::Application::isEditor()) OnButtonClick();
  if (IsReadyToUse()) {
    if (FreeUseOpen()) engine::PlayerPrefs::SetInt(buttonKey, 1);
    if (InChallenge()) PauseCountdown();
    OnButtonClick();
    // Cleared once OnButtonClick has returned, so a paid use can be given back only after that
    // call; given back inside it, it would be lost here.
    isReadyToUse = false;
    UpdateUI();
    StartReadyPoll();
    return;
  }
  if (!IsVideoReady()) return;
  if (InChallenge()) PauseCountdown();
  // Stops the check from repainting the button during the video; a video that fails starts it
  // again below.
  CancelInvoke(kCheckButtonReady);
  AdManager* ads = AdManager::Instance();
  if (!ads) return;
  // Tied to the button: a video that ends after the level's HUD has gone grants nothing.
  ads->ShowRewardedVideo(*this, [self = engine::Ref<AdButton>(this)](bool success) {
    if (!self) return;
    if (success) {
      self->OnWatchVideo();
      return;
    }
    // No use was granted, so play goes on: the countdown held before the video resumes.
    if (self->InChallenge()) self->ContinueCountdown();
    self->StartReadyPoll();
  });
}

void AdButton::OnWatchVideo() {
  isReadyToUse = true;
  UpdateUI();
}
