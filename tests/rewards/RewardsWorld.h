#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdManager.h"
#include "foundation/PopupBase.h"
#include "foundation/PopupManager.h"
#include "foundation/UserDataManager.h"
#include "game/GameStart.h"
#include "levelplay/Events.h"
#include "levelplay/LevelManager.h"
#include "levelplay/TapToStartPanel.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Store.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/ServiceEventLog.h"
#include "tests/support/TestWorld.h"

namespace rewards_test {

// The shipped game running headless with the outside services' stand-ins in a chosen ad mode,
// the player's hands on the pointer, and the stored values preset before the player data loads.
class RewardsWorld : public testing_support::TestWorld {
 protected:
  void SetUp() override {}

  void StartGame(engine::AdMode mode, const std::vector<std::pair<std::string, int>>& prefs = {}) {
    engine::EngineOptions options = GameDefaults();
    options.screenWidth = screenWidth;
    options.screenHeight = screenHeight;
    Boot(options);
    PrepareGame(*engine, mode);
    InstallBackends(*engine);
    for (const auto& [key, value] : prefs) engine->store().SetInt(key, value);
    engine->LoadScene("Managers");
    engine->LoadScene("UI");
    engine->LoadScene("Game");
    Step();
    ASSERT_NE(LevelManager::Instance(), nullptr);
    ASSERT_NE(User(), nullptr);
  }

  // The screen the game starts on.
  int screenWidth = 540;
  int screenHeight = 960;

  // The level in play is won as the win check reports it.
  void WinLevel() {
    Events::OnFinishCheckAction();
    Step();
  }

  static UserDataManager* User() { return UserDataManager::Instance(); }
  static int Balance() { return static_cast<int>(User()->Currency()); }

  template <class T>
  static T* Open() {
    if (auto* popups = ZintGames::Popup::PopupManager::Instance()) {
      for (const auto& p : popups->activePopups) {
        if (T* typed = p ? dynamic_cast<T*>(p.Get()) : nullptr) return typed;
      }
    }
    return nullptr;
  }
  static std::vector<std::string> OpenPopups() {
    std::vector<std::string> names;
    if (auto* popups = ZintGames::Popup::PopupManager::Instance()) {
      for (const auto& p : popups->activePopups) {
        if (p) names.push_back(p->gameObject().name);
      }
    }
    return names;
  }
  static bool TapToStartShown() {
    TapToStartPanel* panel = LevelManager::Instance()->tapToStartPanel.Get();
    return panel && panel->gameObject().activeSelf();
  }

  // A tap whose click draws `draw` as its first integer from 0 to 3 (the chests' contents).
  void TapDrawing(const engine::GameObject& o, int draw) {
    Tap(o, [draw] { SeedNextDraw(draw); });
  }
  static void SeedNextDraw(int draw) {
    for (uint64_t seed = 1;; ++seed) {
      engine::Random::InitState(seed);
      if (engine::Random::Range(0, 3) != draw) continue;
      engine::Random::InitState(seed);
      return;
    }
  }

  engine::AdNetwork& Network() { return engine::AdNetwork::Of(*engine); }
  // Runs frames until a video is ready; false when none is after `seconds`.
  bool WaitForVideo(float seconds = 5) {
    for (const double end = engine->frameTime() + seconds; engine->frameTime() < end; Step()) {
      if (AdManager::Instance()->IsRewardedVideoReady()) return true;
    }
    return AdManager::Instance()->IsRewardedVideoReady();
  }
  // Runs frames while a video is on screen (at most `seconds`).
  void WatchVideo(float seconds = 10) {
    Step(2);  // the video opens a frame after it is asked for
    for (const double end = engine->frameTime() + seconds;
         engine->frameTime() < end && Network().showing();)
      Step();
    Step(2);  // its notifications arrive in the next input step
  }

  // The coins of a reward fly to the counter before they are paid: eight to ten of them, a tenth
  // of a second apart, each about 0.8 seconds on its way.
  void LandCoins() { RunFor(2.5f); }

  static std::vector<engine::ServiceEvent> EventsNamed(const std::string& name) {
    std::vector<engine::ServiceEvent> found;
    for (const auto& e : engine::ServiceEventLog::Current().events()) {
      if (e.name == name) found.push_back(e);
    }
    return found;
  }
};

}  // namespace rewards_test
