/*
 * Starts the outside services and carries each rewarded video from request to answer. Init starts
 * mediation, attribution if consent stands, and analytics, then schedules the consent question;
 * the SDK's initialized event subscribes the rewarded handlers and asks for the first load. A
 * showing stores its callback in successRewardedVideo, and the first reward, dismissal or display
 * failure that reaches AnswerPending takes it out. Dismissal and display failure request the next
 * load, while a failed load retries on a timer. Two flags record which subscriptions exist, so
 * none is added twice and OnDestroy removes only those made.
 */
#include "ads/AdManager.h"

#include <utility>

#include "ads/AdBuildSettings.h"
#include "ads/AnalyticsConsent.h"
#include "ads/PopupConsent.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Time.h"

using engine::Log;

// The three identifiers are copied here from the build settings and are not listed in Fields,
// unlike the environment and log level, which the data can set.
AdManager::AdManager() {
  const AdBuildSettings& build = AdBuildSettings::Current();
  adSdkKey = build.adSdkKey;
  RewardedAdUnitId = build.rewardedAdUnitId;
  attributionAppToken = build.attributionAppToken;
}

void AdManager::Init() {
  InitAdMediation();
  // The attribution SDK reports the install as it starts, so it waits for the player's yes.
  if (AnalyticsConsent::Granted()) InitAttribution();
  InitAnalytics();
  Invoke("AskConsent", 0);
}

void AdManager::AskConsent() {
  PopupConsent::Offer(popupConsentTemplate);
}

// Attribution has three cases. Granted but not started: it is started here. Already started: it is
// only switched, so a yes, no, yes gives one Start, then SetEnabled(false), then SetEnabled(true),
// as long as started() stays true. Refused and never started: nothing is done, as there is nothing
// to switch off.
void AdManager::ApplyConsent() {
  const bool granted = AnalyticsConsent::Granted();
  // Collection starts on: allowed, it is as the service starts it.
  engine::AnalyticsCollectionService::Current().SetAnalyticsCollectionEnabled(granted);
  engine::AttributionService& attribution = engine::AttributionService::Current();
  if (granted && !attribution.started()) {
    InitAttribution();
  } else if (attribution.started()) {
    attribution.SetEnabled(granted);
  }
}

void AdManager::OnDestroy() {
  // CurrentOrNull allows for destruction with no engine running; there is then no network to
  // unsubscribe from, and only the flags are reset.
  engine::Engine* running = engine::Engine::CurrentOrNull();
  if (running && (subscribedToSdk || subscribedToRewarded)) {
    engine::AdNetwork& sdk = engine::AdNetwork::Of(*running);
    if (subscribedToSdk) sdk.OnSdkInitializedEvent.Remove(this, &AdManager::OnSdkInitialized);
    if (subscribedToRewarded) {
      sdk.OnRewardedAdLoadedEvent.Remove(this, &AdManager::OnRewardedAdLoadedEvent);
      sdk.OnRewardedAdLoadFailedEvent.Remove(this, &AdManager::OnRewardedAdFailedEvent);
      sdk.OnRewardedAdDisplayFailedEvent.Remove(this, &AdManager::OnRewardedAdFailedToDisplayEvent);
      sdk.OnRewardedAdDisplayedEvent.Remove(this, &AdManager::OnRewardedAdDisplayedEvent);
      sdk.OnRewardedAdClickedEvent.Remove(this, &AdManager::OnRewardedAdClickedEvent);
      sdk.OnRewardedAdHiddenEvent.Remove(this, &AdManager::OnRewardedAdDismissedEvent);
      sdk.OnRewardedAdReceivedRewardEvent.Remove(this, &AdManager::OnRewardedAdReceivedRewardEvent);
    }
  }
  subscribedToSdk = subscribedToRewarded = false;
  ZintGames::MonoSingleton<AdManager>::OnDestroy();
}

void AdManager::InitAdMediation() {
  engine::AdNetwork& sdk = engine::AdNetwork::Current();
  if (!subscribedToSdk) {
    // Subscribed before InitializeSdk, so that an initialized event raised during that call is not
    // missed.
    sdk.OnSdkInitializedEvent.Add(this, &AdManager::OnSdkInitialized);
    subscribedToSdk = true;
  }
  sdk.SetSdkKey(adSdkKey);
  sdk.InitializeSdk();
}

// Tests no consent itself, so both callers, Init and ApplyConsent, check Granted first. It reads
// attributionEnvironment and logLevel, which are filled from data after construction, so it cannot
// run from the constructor.
void AdManager::InitAttribution() {
  engine::AttributionConfig config(attributionAppToken, attributionEnvironment, true);
  config.SetLogLevel(logLevel);
  engine::AttributionService::Current().Start(config);
}

void AdManager::InitAnalytics() {
  engine::AnalyticsCollectionService& collection = engine::AnalyticsCollectionService::Current();
  // Collection starts on, so without a yes it has to be switched off before the dependency check,
  // whose answer may come later. With consent nothing is set here; InitializeAnalytics does that
  // once the dependencies are available.
  if (!AnalyticsConsent::Granted()) collection.SetAnalyticsCollectionEnabled(false);
  collection.CheckAndFixDependenciesAsync(this, [this](engine::DependencyStatus status) {
    dependencyStatus = status;
    if (status == engine::DependencyStatus::Available) {
      InitializeAnalytics();
    } else {
      Log::Error(std::string("Could not resolve all analytics dependencies: ") +
                 engine::EnumName(status));
    }
  });
}

void AdManager::InitializeAnalytics() {
  // Consent is read again because the player may have answered while the check ran; a value
  // remembered from InitAnalytics could turn collection back on after a no.
  if (!AnalyticsConsent::Granted()) return;
  engine::AnalyticsCollectionService::Current().SetAnalyticsCollectionEnabled(true);
}

void AdManager::OnSdkInitialized() {
  Log::Info("Ad mediation SDK initialized");
  InitializeRewardedAds();
}

void AdManager::InitializeRewardedAds() {
  engine::AdNetwork& sdk = engine::AdNetwork::Current();
  if (!subscribedToRewarded) {
    sdk.OnRewardedAdLoadedEvent.Add(this, &AdManager::OnRewardedAdLoadedEvent);
    sdk.OnRewardedAdLoadFailedEvent.Add(this, &AdManager::OnRewardedAdFailedEvent);
    sdk.OnRewardedAdDisplayFailedEvent.Add(this, &AdManager::OnRewardedAdFailedToDisplayEvent);
    sdk.OnRewardedAdDisplayedEvent.Add(this, &AdManager::OnRewardedAdDisplayedEvent);
    sdk.OnRewardedAdClickedEvent.Add(this, &AdManager::OnRewardedAdClickedEvent);
    sdk.OnRewardedAdHiddenEvent.Add(this, &AdManager::OnRewardedAdDismissedEvent);
    sdk.OnRewardedAdReceivedRewardEvent.Add(this, &AdManager::OnRewardedAdReceivedRewardEvent);
    subscribedToRewarded = true;
  }
  // Outside the guard: a repeated initialized event requests a load again but adds no second set
  // of handlers, which would run for each notification twice.
  LoadRewardedAd();
}

void AdManager::LoadRewardedAd() {
  Log::Info("Loading rewarded ad");
  engine::AdNetwork::Current().LoadRewardedAd(RewardedAdUnitId);
}

bool AdManager::IsRewardedVideoReady() {
  // Matches ShowRewardedVideo, which in the editor answers true without playing a video.
  if (engine::Application::isEditor()) return true;
  return engine::AdNetwork::Current().IsRewardedAdReady(RewardedAdUnitId);
}

void AdManager::ShowRewardedVideo(std::function<void(bool)> success) {
  ShowRewardedVideo(nullptr, std::move(success));
}

void AdManager::ShowRewardedVideo(const engine::Object& owner, std::function<void(bool)> success) {
  ShowRewardedVideo(&owner, std::move(success));
}

void AdManager::ShowRewardedVideo(const engine::Object* owner, std::function<void(bool)> success) {
  // In the editor the callback runs inside this call, so a caller must be ready for the answer
  // before the call returns. The pending callback and the network stay untouched.
  if (engine::Application::isEditor()) {
    if (success) success(true);
    return;
  }
  Log::Debug("ShowRewardedVideo");
  // A callback still pending from an earlier showing is dropped unanswered.
  successRewardedVideo.Clear();
  // Stored before ShowRewardedAd, so that an event raised during that call already finds it. An
  // empty `success` stores nothing, and AnswerPending then returns at once.
  if (success) successRewardedVideo.AddListener(owner, std::move(success));
  engine::AdNetwork& sdk = engine::AdNetwork::Current();
  if (sdk.IsRewardedAdReady(RewardedAdUnitId)) {
    Log::Info("Show rewarded ad");
    sdk.ShowRewardedAd(RewardedAdUnitId);
  } else {
    // Left in place, the callback would be answered by the next event that reaches AnswerPending,
    // for a showing it did not ask for.
    successRewardedVideo.Clear();
    Log::Warning("Ad not ready");
  }
}

// Clearing first makes a new registration replace whatever waited here; the three registrations
// below work the same way. RaiseOnce empties the list, so a caller interested in the next video as
// well must register again.
void AdManager::RegisterDisplayedRewardedEvent(std::function<void()> callback) {
  displayRewardedVideo.Clear();
  displayRewardedVideo.AddListener(nullptr, std::move(callback));
}

void AdManager::RegisterRewardedVideoAdWatchedEvent(std::function<void()> callback) {
  OnRewardedVideoAdWatched.Clear();
  OnRewardedVideoAdWatched.AddListener(nullptr, std::move(callback));
}

void AdManager::RegisterRewardedVideoAdCanceledEvent(std::function<void()> callback) {
  OnRewardedVideoCanceled.Clear();
  OnRewardedVideoCanceled.AddListener(nullptr, std::move(callback));
}

void AdManager::RegisterRewardedVideoAdClickedEvent(std::function<void()> callback) {
  OnRewardedVideoAdClickedEvent.Clear();
  OnRewardedVideoAdClickedEvent.AddListener(nullptr, std::move(callback));
}

void AdManager::RaiseOnce(engine::Action<>& listeners) {
  listeners.Invoke();
  listeners.Clear();
}

// If no new callback was stored after a reward answered true, the false of the dismissal that
// follows finds the list empty and returns here.
void AdManager::AnswerPending(bool result) {
  if (successRewardedVideo.empty()) return;
  // Taken out first: the answer may start the next video, whose callback must survive.
  const engine::Action<bool> pending = std::move(successRewardedVideo);
  // A moved-from object is not guaranteed to be empty, so it is emptied explicitly.
  successRewardedVideo.Clear();
  pending.Invoke(result);
}

void AdManager::OnRewardedAdLoadedEvent(const std::string&) {
  Log::Info("Rewarded ad loaded");
}

void AdManager::OnRewardedAdFailedEvent(const std::string&, int errorCode) {
  Log::Warning("Rewarded ad failed to load with error code: " + std::to_string(errorCode));
  // The timer finds LoadRewardedAd by the name registered in Fields, so a rename must change both.
  // Each failure schedules one more load, with no limit on the number of tries.
  Invoke("LoadRewardedAd", 3);
}

void AdManager::OnRewardedAdFailedToDisplayEvent(const std::string&, int errorCode) {
  Log::Warning("Rewarded ad failed to display with error code: " + std::to_string(errorCode));
  // Answered as a video not watched: a caller left waiting would hold what it paused for the
  // video (a challenge's countdown, a tool button's readiness) for good. A second request
  // refused while a video plays is answered by that video's end.
  if (!engine::AdNetwork::Current().showing()) AnswerPending(false);
  // Requested even when the pending callback was kept because a video is still playing.
  LoadRewardedAd();
}

void AdManager::OnRewardedAdDisplayedEvent(const std::string&) {
  Log::Info("Rewarded ad displayed");
  RaiseOnce(displayRewardedVideo);
}

void AdManager::OnRewardedAdClickedEvent(const std::string&) {
  Log::Info("Rewarded ad clicked");
  RaiseOnce(OnRewardedVideoAdClickedEvent);
}

void AdManager::OnRewardedAdDismissedEvent(const std::string&) {
  Log::Info("Rewarded ad dismissed");
  AnswerPending(false);
  RaiseOnce(OnRewardedVideoCanceled);
  LoadRewardedAd();
}

void AdManager::OnRewardedAdReceivedRewardEvent(const std::string&, const engine::AdReward&) {
  Log::Info("Rewarded ad received reward");
  AnswerPending(true);
  RaiseOnce(OnRewardedVideoAdWatched);
}
