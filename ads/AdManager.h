#pragma once
#include <functional>
#include <string>

#include "foundation/MonoSingleton.h"
#include "platform/Action.h"
#include "platform/Fields.h"
#include "platform/Template.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/AnalyticsCollectionService.h"
#include "platform/services/AttributionService.h"

// The game's way to the outside services: it starts the ad mediation SDK, and the attribution
// SDK and analytics once the player allows them (AnalyticsConsent), keeps one rewarded video loaded
// (reloading after every showing, retrying a failed load after 3 seconds) and shows videos with a
// callback that learns whether the reward was earned.
class AdManager : public ZintGames::MonoSingleton<AdManager> {
 public:
  // The build's identifiers (data/services.json), taken in at creation.
  std::string adSdkKey;
  std::string RewardedAdUnitId;
  std::string attributionAppToken;
  engine::AttributionEnvironment attributionEnvironment = engine::AttributionEnvironment::Sandbox;
  engine::AttributionLogLevel logLevel = engine::AttributionLogLevel::Suppress;
  engine::DependencyStatus dependencyStatus = engine::DependencyStatus::UnavailableOther;
  // Asks the player on the first start (PopupConsent).
  engine::TemplateRef popupConsentTemplate;
  // One-shot listener lists: each is emptied right after the notification that invokes it.
  engine::Action<> displayRewardedVideo;
  engine::Action<> OnRewardedVideoAdWatched;
  engine::Action<> OnRewardedVideoCanceled;
  engine::Action<> OnRewardedVideoAdClickedEvent;
  // The result callback of the video being shown, or empty; at most one.
  engine::Action<bool> successRewardedVideo;

  AdManager();

  template <class F>
  static void Fields(F& f) {
    ZintGames::MonoSingleton<AdManager>::Fields(f);
    f.Field("attributionEnvironment", &AdManager::attributionEnvironment);
    f.Field("logLevel", &AdManager::logLevel);
    f.Field("popupConsentTemplate", &AdManager::popupConsentTemplate);
    f.Method("LoadRewardedAd", &AdManager::LoadRewardedAd);
    f.Method("AskConsent", &AdManager::AskConsent);
  }

  bool WantsFrameUpdates() const override { return false; }
  void Init() override;
  // Asks for consent when the player has not answered (run by the named timer "AskConsent",
  // started by Init, once every scene of the start is in).
  void AskConsent();
  // Brings analytics collection and attribution in line with the player's consent
  // (AnalyticsConsent), after the answer changed.
  void ApplyConsent();
  void OnDestroy() override;

  // Inside the editor every video counts as ready.
  bool IsRewardedVideoReady();
  // Shows the loaded video; `success` learns whether the reward was earned. With no video
  // ready nothing is shown and `success` is never called. Bound to `owner`'s life: a callback
  // whose owner is gone by the time the video ends is skipped.
  void ShowRewardedVideo(std::function<void(bool)> success);
  void ShowRewardedVideo(const engine::Object& owner, std::function<void(bool)> success);

  void RegisterDisplayedRewardedEvent(std::function<void()> callback);
  void RegisterRewardedVideoAdWatchedEvent(std::function<void()> callback);
  void RegisterRewardedVideoAdCanceledEvent(std::function<void()> callback);
  void RegisterRewardedVideoAdClickedEvent(std::function<void()> callback);

 private:
  void ShowRewardedVideo(const engine::Object* owner, std::function<void(bool)> success);
  void InitAdMediation();
  void InitAttribution();
  void InitAnalytics();
  void InitializeAnalytics();
  void InitializeRewardedAds();
  void LoadRewardedAd();
  void OnSdkInitialized();

  void OnRewardedAdLoadedEvent(const std::string& adUnitId);
  void OnRewardedAdFailedEvent(const std::string& adUnitId, int errorCode);
  void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
  void OnRewardedAdDisplayedEvent(const std::string& adUnitId);
  void OnRewardedAdClickedEvent(const std::string& adUnitId);
  void OnRewardedAdDismissedEvent(const std::string& adUnitId);
  void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const engine::AdReward& reward);

  // Invokes a one-shot list, then empties it (listeners added meanwhile go too).
  static void RaiseOnce(engine::Action<>& listeners);
  // Takes the pending result callback out and answers it with `result`, if there is one.
  void AnswerPending(bool result);

  bool subscribedToSdk = false;
  bool subscribedToRewarded = false;
};
