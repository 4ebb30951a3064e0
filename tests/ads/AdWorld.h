#pragma once
#include <optional>
#include <string>

#include "ads/AdManager.h"
#include "ads/RegisterAdsTypes.h"
#include "foundation/RegisterFoundationTypes.h"
#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/AnalyticsCollectionService.h"
#include "platform/services/Services.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

namespace ads_test {

// The shipped ad service on the shipped data, with the outside services' stand-ins driven by
// the frame loop and the UI taking pointer input, as in the game.
class AdWorld : public testing_support::TestWorld {
 protected:
  void SetUp() override {}

  // `before` runs once the services are installed and before the ad service is made.
  template <class Before>
  void Start(std::optional<engine::AdMode> mode, bool editor, Before before) {
    engine::EngineOptions options = GameDefaults();
    options.editor = editor;
    Boot(options);
    engine::RegisterUiTypes();
    engine::RegisterInputTypes();
    RegisterFoundationTypes();
    RegisterAdsTypes();
    engine::InstallUi(*engine);
    engine::InstallInput(*engine, nullptr);
    engine::InstallServices(*engine, mode);
    before(Network());
    engine->Instantiate(*engine->assets().GetTemplate("managers/AdManager"));
    Step();
    ASSERT_NE(Ads(), nullptr);
  }
  void Start(std::optional<engine::AdMode> mode = engine::AdMode::Watch, bool editor = false) {
    Start(mode, editor, [](engine::AdNetwork&) {});
  }

  static AdManager* Ads() { return AdManager::Instance(); }
  engine::AdNetwork& Network() { return engine::AdNetwork::Of(*engine); }

  // Runs frames until a video is ready; false when none is after `seconds`.
  bool WaitForVideo(float seconds = 5) {
    const double end = engine->frameTime() + seconds;
    while (engine->frameTime() < end) {
      if (Ads()->IsRewardedVideoReady()) return true;
      Step();
    }
    return Ads()->IsRewardedVideoReady();
  }

  static int Lines(const std::string& text) {
    int n = 0;
    for (const auto& e : engine::Log::Entries()) n += e.message == text;
    return n;
  }
  static int LinesStartingWith(const std::string& text) {
    int n = 0;
    for (const auto& e : engine::Log::Entries()) n += e.message.rfind(text, 0) == 0;
    return n;
  }
  // The position of the first line `text` in the log from `from` on; -1 when absent.
  static int IndexOf(const std::string& text, int from = 0) {
    const auto& entries = engine::Log::Entries();
    for (int i = from; i < static_cast<int>(entries.size()); ++i) {
      if (entries[i].message == text) return i;
    }
    return -1;
  }
};

// Records what a showing answered.
struct Answers {
  int yes = 0;
  int no = 0;
  std::function<void(bool)> Callback() {
    return [this](bool earned) { ++(earned ? yes : no); };
  }
};

}  // namespace ads_test
