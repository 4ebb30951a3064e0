#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/PopupBase.h"
#include "foundation/PopupManager.h"
#include "foundation/UserDataManager.h"
#include "game/GameStart.h"
#include "levelplay/LevelCreator.h"
#include "levelplay/LevelManager.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Log.h"
#include "platform/Store.h"
#include "platform/Template.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWorld.h"

namespace level_test {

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
    engine::EngineOptions options = GameDefaults();
    options.savePath = savePath;
    Boot(options);
    StartHeadlessGame(*engine);
    for (const auto& [key, value] : prefs) engine->store().SetInt(key, value);
    engine->LoadScene("Managers");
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

using testing_support::TempFolder;

}  // namespace level_test
