#include "platform/services/AdNetwork.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace engine {

AdNetwork& AdNetwork::Of(Engine& engine) {
  // The first call for an engine builds the network and hands it to the engine as an extension;
  // later calls find that same one.
  if (AdNetwork* found = engine.FindExtension<AdNetwork>()) return *found;
  return engine.SetExtension(std::make_unique<AdNetwork>(engine, ReadAdNetworkSettings(engine)));
}

AdNetwork& AdNetwork::Current() {
  return Of(Engine::Current());
}

// The network's own generator: drawing fills from the game's shared one would change the
// levels a seed gives whenever a video is loaded.
AdNetwork::AdNetwork(Engine& engine, AdNetworkSettings settings)
    : engine_(engine),
      settings_(settings),
      random_(static_cast<std::mt19937::result_type>(engine.options().seed ^ 0xAD5EEDu)) {}

void AdNetwork::InitializeSdk() {
  if (initialising_ || initialised_) return;
  if (sdkKey_.empty()) {
    Log::Error("Ad network: no SDK key is set; the SDK does not initialise");
    return;
  }
  // Mode none stands for a network that never answers: no notification ever comes.
  if (settings_.mode == AdMode::None) return;
  // Even with a delay of zero the SDK counts as initialised only once a Tick has run the countdown
  // out.
  initialising_ = true;
  initialiseDue_ = settings_.initialiseSeconds;
}

AdNetwork::Slot& AdNetwork::SlotFor(const std::string& adUnitId) {
  for (Slot& s : slots_) {
    if (s.adUnitId == adUnitId) return s;
  }
  slots_.push_back(Slot{adUnitId});
  return slots_.back();
}

const AdNetwork::Slot* AdNetwork::FindSlot(const std::string& adUnitId) const {
  for (const Slot& s : slots_) {
    if (s.adUnitId == adUnitId) return &s;
  }
  return nullptr;
}

// Never runs the callback itself; a delay of 0 means the next Tick that gathers due entries.
void AdNetwork::Deliver(float delay, std::function<void()> deliver) {
  pending_.push_back(Pending{delay, std::move(deliver)});
}

void AdNetwork::LoadRewardedAd(const std::string& adUnitId) {
  ++loadRequests_;
  // A request before initialisation is counted as well, but it makes no slot and has to be
  // repeated later.
  if (!initialised_) {
    Deliver(0, [this, adUnitId] { OnRewardedAdLoadFailedEvent(adUnitId, kErrorNotInitialised); });
    return;
  }
  Slot& slot = SlotFor(adUnitId);
  // A video already loaded or on its way answers the request; the network loads one at a time.
  if (slot.state != SlotState::Empty) return;
  slot.state = SlotState::Loading;
  slot.due = settings_.loadSeconds;
}

void AdNetwork::FinishLoad(Slot& slot) {
  const std::string unit = slot.adUnitId;
  int error = 0;
  if (settings_.mode == AdMode::FailLoad) {
    error = settings_.failLoadErrorCode;
  } else if (settings_.mode == AdMode::Player) {
    std::uniform_real_distribution<float> draw(0.0f, 1.0f);
    if (settings_.fillRate < 1.0f && draw(random_) >= settings_.fillRate)
      error = settings_.noFillErrorCode;
  }
  if (error != 0) {
    slot.state = SlotState::Empty;
    // The network's own trace is a debug line: the ad service logs each notification it gets.
    if (Log::Writes(LogLevel::Debug))
      Log::Debug("Ad network: no video for " + unit + " (error " + std::to_string(error) + ")");
    OnRewardedAdLoadFailedEvent(unit, error);
    return;
  }
  slot.state = SlotState::Loaded;
  if (Log::Writes(LogLevel::Debug))
    Log::Debug("Ad network: a rewarded video is loaded for " + unit);
  OnRewardedAdLoadedEvent(unit);
}

bool AdNetwork::IsRewardedAdReady(const std::string& adUnitId) const {
  const Slot* slot = FindSlot(adUnitId);
  // False for every unit while a video shows, even one whose own video is loaded.
  return initialised_ && !showing_ && slot && slot->state == SlotState::Loaded;
}

void AdNetwork::ShowRewardedAd(const std::string& adUnitId) {
  int error = 0;
  // The specific causes are tested first, since IsRewardedAdReady is false for them too and would
  // hide them behind the not-ready code.
  if (!initialised_) {
    error = kErrorNotInitialised;
  } else if (showing_) {
    error = kErrorAlreadyShowing;
  } else if (!IsRewardedAdReady(adUnitId)) {
    error = kErrorNotReady;
  }
  if (error != 0) {
    FailDisplay(adUnitId, error);
    return;
  }
  // The player opens in a later frame, as a live network's does; until then the video still
  // counts as ready, so a second request in the meantime fails as one made during the show.
  Deliver(0, [this, adUnitId] { BeginShow(adUnitId); });
}

void AdNetwork::FailDisplay(const std::string& adUnitId, int error) {
  if (Log::Writes(LogLevel::Debug))
    Log::Debug("Ad network: cannot show a video (error " + std::to_string(error) + ")");
  Deliver(0, [this, adUnitId, error] { OnRewardedAdDisplayFailedEvent(adUnitId, error); });
}

void AdNetwork::BeginShow(const std::string& adUnitId) {
  Slot& slot = SlotFor(adUnitId);
  if (showing_) {
    FailDisplay(adUnitId, kErrorAlreadyShowing);
    return;
  }
  if (slot.state != SlotState::Loaded) {
    FailDisplay(adUnitId, kErrorNotReady);
    return;
  }
  // Shown or not, the video is spent, as a live network's is.
  slot.state = SlotState::Empty;
  if (settings_.mode == AdMode::FailShow) {
    FailDisplay(adUnitId, settings_.failShowErrorCode);
    return;
  }
  showing_ = true;
  showingUnit_ = adUnitId;
  videoElapsed_ = 0;
  rewardGranted_ = false;
  endScreen_ = 0;
  // The player covers the game as a live network's full-screen video does, and the game stands
  // still behind it as a suspended app would, until it closes.
  engine_.HoldGameTime(true);
  OpenScreen();
  Log::Debug("Ad network: showing a rewarded video");
  OnRewardedAdDisplayedEvent(adUnitId);
}

void AdNetwork::CloseVideo() {
  // Closing before the reward was granted forfeits it, since Hide grants nothing.
  if (showing_) Hide();
}

void AdNetwork::ClickVideo() {
  if (!showing_) return;
  Log::Debug("Ad network: the player clicked the video");
  Deliver(0, [this, unit = showingUnit_] { OnRewardedAdClickedEvent(unit); });
}

void AdNetwork::GrantReward() {
  rewardGranted_ = true;
  Log::Debug("Ad network: the video played to the end; reward granted");
  OnRewardedAdReceivedRewardEvent(showingUnit_, AdReward{"reward", 1});
}

void AdNetwork::Hide() {
  const std::string unit = showingUnit_;
  showing_ = false;
  showingUnit_.clear();
  CloseScreen();
  engine_.HoldGameTime(false);
  Log::Debug(rewardGranted_ ? "Ad network: the video was closed"
                            : "Ad network: the video was closed before its end; no reward");
  Deliver(0, [this, unit] { OnRewardedAdHiddenEvent(unit); });
}

void AdNetwork::OpenScreen() {
  const auto tmpl = engine_.assets().FindTemplate(kScreenTemplate);
  if (!tmpl) {
    // A missing template does not stop the show: the timing and the reward depend on Tick, not on
    // the screen object.
    Log::Error(std::string("Ad network: the video player template ") + kScreenTemplate +
               " is missing; the video plays unseen");
    return;
  }
  GameObject& screen = engine_.Instantiate(*tmpl);
  // Keeps the player on screen if the game loads another scene during the video.
  GameObject::DontDestroyOnLoad(screen);
  screen_ = screen;
}

void AdNetwork::CloseScreen() {
  if (GameObject* screen = screen_.Get()) engine_.Destroy(*screen);
  screen_.Reset();
}

void AdNetwork::Tick(float seconds) {
  if (!pending_.empty()) {
    // Delivered in the order they were raised; a notification's listeners may raise more,
    // which wait for the next frame.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
      it->due -= seconds;
      if (it->due <= 0) {
        due.push_back(std::move(*it));
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& p : due) p.deliver();
  }
  if (initialising_) {
    initialiseDue_ -= seconds;
    if (initialiseDue_ <= 0) {
      initialising_ = false;
      initialised_ = true;
      Log::Debug("Ad network: SDK initialised");
      OnSdkInitializedEvent();
    }
  }
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].state != SlotState::Loading) continue;
    slots_[i].due -= seconds;
    if (slots_[i].due <= 0) FinishLoad(slots_[i]);
  }
  if (!showing_) return;
  videoElapsed_ = std::min(videoElapsed_ + seconds, settings_.videoSeconds);
  if (settings_.mode == AdMode::Close && videoElapsed_ >= settings_.videoSeconds * 0.5f) {
    Hide();
    return;
  }
  if (!rewardGranted_ && videoElapsed_ >= settings_.videoSeconds) {
    GrantReward();
    return;
  }
  if (!rewardGranted_) return;
  endScreen_ += seconds;
  // Without a player to press close, the end screen closes itself.
  if (settings_.mode != AdMode::Player && endScreen_ >= kEndScreenSeconds) Hide();
}

}  // namespace engine
