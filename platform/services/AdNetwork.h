#pragma once
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/Action.h"
#include "platform/Ref.h"
#include "platform/services/ServiceSettings.h"

namespace engine {

class Engine;
class GameObject;

// What the network grants for a watched rewarded video.
struct AdReward {
  std::string label;
  int amount = 0;
};

// The ad mediation SDK: rewarded videos served by a stand-in network that behaves like a live
// one. It initialises a moment after it is asked to, loads a video in about a second (or fails
// to, with an error code, when the network has none to fill with), and shows a video by
// covering the screen with its own player above the game: a countdown with a progress bar and
// a close button. While the player is up, the game's time is held (Engine::HoldGameTime); the
// network and its player run on real time. The reward notification comes when the video has played
// to the end; the hidden notification when the player closes the player, before or after the
// reward.
//
// Every notification carries the ad unit id and is delivered on the main thread, in the input
// step of a later frame, never inside the call that caused it.
class AdNetwork {
 public:
  // Display failures of the network itself, whatever the settings.
  static constexpr int kErrorNotReady = -24;
  static constexpr int kErrorAlreadyShowing = -25;
  static constexpr int kErrorNotInitialised = -26;
  // A watched video stays on its end screen this long before it closes itself (modes that
  // play without a player only).
  static constexpr float kEndScreenSeconds = 0.5f;
  // The template of the video player, under data/templates.
  static constexpr const char* kScreenTemplate = "services/AdVideo";

  // The network of `engine` (one per engine, in its extension slots).
  static AdNetwork& Of(Engine& engine);
  static AdNetwork& Current();

  AdNetwork(Engine& engine, AdNetworkSettings settings);

  Action<> OnSdkInitializedEvent;
  Action<const std::string&> OnRewardedAdLoadedEvent;
  Action<const std::string&, int> OnRewardedAdLoadFailedEvent;
  Action<const std::string&, int> OnRewardedAdDisplayFailedEvent;
  Action<const std::string&> OnRewardedAdDisplayedEvent;
  Action<const std::string&> OnRewardedAdClickedEvent;
  Action<const std::string&> OnRewardedAdHiddenEvent;
  Action<const std::string&, const AdReward&> OnRewardedAdReceivedRewardEvent;

  void SetSdkKey(const std::string& key) { sdkKey_ = key; }
  // Starts initialising; the initialised notification follows after the settings' delay
  // (never in mode none, nor without an SDK key).
  void InitializeSdk();
  bool IsInitialized() const { return initialised_; }
  void LoadRewardedAd(const std::string& adUnitId);
  bool IsRewardedAdReady(const std::string& adUnitId) const;
  void ShowRewardedAd(const std::string& adUnitId);

  // The player's hands on the video player.
  void CloseVideo();
  void ClickVideo();

  // Advances the network's clock by one frame of real time; delivers what became due.
  void Tick(float seconds);
  // The settings as read at start-up; changing them affects requests made afterwards.
  const AdNetworkSettings& settings() const { return settings_; }
  void SetSettings(const AdNetworkSettings& s) { settings_ = s; }
  // Whether the frame loop drives this network (start-up installs it); without it nothing is
  // ever delivered.
  bool installed() const { return installed_; }
  void MarkInstalled() { installed_ = true; }

  // The video on screen: whether one plays, the seconds played of its length, and whether its
  // reward has been granted.
  bool showing() const { return showing_; }
  float videoElapsed() const { return videoElapsed_; }
  float videoLength() const { return settings_.videoSeconds; }
  bool rewardGranted() const { return rewardGranted_; }
  // How long the end screen has been up since the reward came (the played time stops at the
  // video's length, so it cannot tell).
  float endScreenElapsed() const { return endScreen_; }
  // The number of load requests so far.
  int loadRequests() const { return loadRequests_; }

 private:
  enum class SlotState { Empty, Loading, Loaded };
  struct Slot {
    std::string adUnitId;
    SlotState state = SlotState::Empty;
    float due = 0;  // seconds left until a load ends
  };
  struct Pending {
    float due;
    std::function<void()> deliver;
  };

  Slot& SlotFor(const std::string& adUnitId);
  const Slot* FindSlot(const std::string& adUnitId) const;
  void Deliver(float delay, std::function<void()> deliver);
  void FinishLoad(Slot& slot);
  void BeginShow(const std::string& adUnitId);
  void FailDisplay(const std::string& adUnitId, int error);
  void OpenScreen();
  void CloseScreen();
  void GrantReward();
  void Hide();

  Engine& engine_;
  AdNetworkSettings settings_;
  std::mt19937 random_;
  std::string sdkKey_;
  bool installed_ = false;
  bool initialising_ = false;
  bool initialised_ = false;
  float initialiseDue_ = 0;
  std::vector<Slot> slots_;
  std::vector<Pending> pending_;
  int loadRequests_ = 0;

  bool showing_ = false;
  std::string showingUnit_;
  float videoElapsed_ = 0;
  bool rewardGranted_ = false;
  float endScreen_ = 0;
  Ref<GameObject> screen_;
};

}  // namespace engine
