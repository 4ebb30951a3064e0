#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/PopupBase.h"
#include "foundation/PopupManager.h"
#include "foundation/RegisterFoundationTypes.h"
#include "foundation/UserDataManager.h"
#include "levelplay/LevelCreator.h"
#include "levelplay/LevelManager.h"
#include "levelplay/RegisterGameTypes.h"
#include "levelplay/RegisterLevelTypes.h"
#include "levelplay/RegisterPlayTypes.h"
#include "market/MarketManager.h"
#include "market/RegisterMarketTypes.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Store.h"
#include "platform/Template.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioTypes.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiSystem.h"
#include "sound/RegisterSoundTypes.h"
#include "tests/support/TestWorld.h"

namespace level_test {

inline void RegisterEverything() {
  RegisterGameTypes();
}

// A template made in code from JSON text, for popups the shipped data does not have yet.
inline engine::TemplateRef MakeTemplate(const std::string& name, const std::string& json) {
  auto root = std::make_shared<const engine::Json>(engine::Json::parse(json));
  return engine::TemplateRef(
      std::make_shared<engine::Template>(name, "<test " + name + ">", root, root.get(), name));
}

// A popup template whose object is called `name`.
inline engine::TemplateRef PopupTemplate(const std::string& name) {
  return MakeTemplate(name, R"({"name": ")" + name +
                                R"(", "components": [{"type": "ZintGames::Popup::PopupBase"}]})");
}

// The shipped game (managers, UI and game scenes from data/) running headless, with the
// settings store preset before the player data loads.
class LevelWorld : public testing_support::TestWorld {
 protected:
  void SetUp() override {}

  // `prefs` are written to the store before the scenes load; `savePath` empty keeps the store
  // in memory.
  void StartGame(const std::vector<std::pair<std::string, int>>& prefs = {},
                 const std::string& savePath = "") {
    engine::EngineOptions options = Defaults();
    options.dataDir = POD_TEST_DATA_DIR;
    options.savePath = savePath;
    Boot(options);
    engine::InstallPhysics(*engine);
    engine::InstallUi(*engine);
    engine::InstallAudio(*engine, true);
    engine::InstallInput(*engine, nullptr);
    RegisterEverything();
    for (const auto& [key, value] : prefs) engine->store().SetInt(key, value);
    engine->LoadScene("Managers");
    // The market manager joins the managers' scene with the market itself; until then the
    // game is given its shipped template here.
    if (!MarketManager::Instance()) {
      engine->Instantiate(*engine->assets().GetTemplate("managers/MarketManager"));
    }
    engine->LoadScene("UI");
    engine->LoadScene("Game");
    Step();
    ASSERT_NE(Manager(), nullptr);
    ASSERT_NE(Creator(), nullptr);
    ASSERT_NE(User(), nullptr);
  }

  static LevelManager* Manager() { return LevelManager::Instance(); }
  static LevelCreator* Creator() { return LevelCreator::Instance(); }
  static UserDataManager* User() { return UserDataManager::Instance(); }

  // Names of the popups open now, in the order they were shown.
  static std::vector<std::string> OpenPopups() {
    std::vector<std::string> names;
    if (auto* popups = ZintGames::Popup::PopupManager::Instance()) {
      for (const auto& p : popups->activePopups) {
        if (p) names.push_back(p->gameObject().name);
      }
    }
    return names;
  }
  static ZintGames::Popup::PopupBase* FindPopup(const std::string& name) {
    if (auto* popups = ZintGames::Popup::PopupManager::Instance()) {
      for (const auto& p : popups->activePopups) {
        if (p && p->gameObject().name == name) return p.Get();
      }
    }
    return nullptr;
  }
};

// A fresh folder under the system's temporary folder, removed at the end of the test.
class TempFolder {
 public:
  explicit TempFolder(const std::string& tag) {
    static int made = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("poddrop-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace level_test
