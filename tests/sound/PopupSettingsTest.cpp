#include <gtest/gtest.h>

#include <string>

#include "foundation/HapticButton.h"
#include "foundation/HapticManager.h"
#include "foundation/PopupManager.h"
#include "foundation/RegisterFeedbackTypes.h"
#include "foundation/RegisterPoolAndPopupTypes.h"
#include "foundation/UserDataManager.h"
#include "platform/AssetDatabase.h"
#include "platform/GameObject.h"
#include "platform/Store.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "sound/PopupSettings.h"
#include "sound/SoundManager.h"
#include "tests/sound/SoundWorld.h"

namespace {

using ZintGames::Haptic::HapticManager;

// The settings popup from the game's own template, opened on the game's popup layer and used
// through taps, as a player would.
class PopupSettingsTest : public sound_test::SoundWorld {
 protected:
  void SetUp() override {
    SoundWorld::SetUp();
    RegisterFeedbackTypes();
    RegisterPoolAndPopupTypes();
    engine::InstallInput(*engine, nullptr);

    Instantiate("managers/UserDataManager");
    sound = &Instantiate("managers/SoundManager").GetComponent<SoundManager>()->gameObject();
    engine::GameObject& canvas = Make("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine->Instantiate(*engine->assets().GetTemplate("ui/PopupLayer"), &canvas.transform());
  }

  engine::GameObject& Instantiate(const std::string& name) {
    return engine->Instantiate(*engine->assets().GetTemplate(name));
  }
  PopupSettings& Open() {
    auto& popup = *Instantiate("popups/PopupSettings").GetComponent<PopupSettings>();
    ZintGames::Popup::PopupManager::Instance()->Show(popup, 0, false);
    RunFor(0.3f);
    return popup;
  }
  engine::Color IconColour(const std::string& row) {
    return engine->FindByPath(kPanel + row + "/Icon")->GetComponent<engine::Image>()->color();
  }

  static inline const std::string kPanel = "Canvas/PopupLayer/PopupSettings/Panel/";
  engine::GameObject* sound = nullptr;
};

TEST_F(PopupSettingsTest, ShowsItsTitleAndTheStoredSettingsOnItsToggles) {
  Open();
  auto* title = engine->FindByPath(kPanel + "Title")->GetComponent<engine::Label>();
  EXPECT_EQ(title->text(), "SETTINGS");
  EXPECT_EQ(title->fontStyle(), engine::FontStyle::Display);
  // Nothing stored: sound on (yellow), haptics off (grey).
  EXPECT_EQ(IconColour("Sound"), engine::Color(1, 235.0f / 255.0f, 4.0f / 255.0f, 1));
  EXPECT_EQ(IconColour("Haptic"), engine::Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_TRUE(sound->GetComponent<SoundManager>()->isSoundOn);
  EXPECT_TRUE(HapticManager::isDisabled);
}

TEST_F(PopupSettingsTest, TappingTheTogglesStoresAndShowsTheNewSettings) {
  Open();
  Tap(kPanel + "Sound");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("SoundKey", -1), 0);
  EXPECT_EQ(IconColour("Sound"), engine::Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_FALSE(sound->GetComponent<SoundManager>()->isSoundOn);

  Tap(kPanel + "Haptic");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("HapticKey", -1), 1);
  EXPECT_EQ(IconColour("Haptic"), engine::Color(1, 0, 0, 1));
  EXPECT_FALSE(HapticManager::isDisabled);
}

TEST_F(PopupSettingsTest, TheCloseButtonClosesThePopupOnce) {
  PopupSettings& popup = Open();
  engine::Ref<PopupSettings> ref(&popup);
  int closed = 0;
  popup.OnClose.AddListener(nullptr, [&](ZintGames::Popup::PopupBase&) { ++closed; });
  Tap(kPanel + "Close");
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(ZintGames::Popup::PopupManager::Instance()->activePopups.empty());
}

// Its close button reaches it by the method name its data binds.
TEST_F(PopupSettingsTest, ClosesThroughTheMethodNameItsButtonBinds) {
  PopupSettings& popup = Open();
  const engine::Ref<PopupSettings> alive(&popup);
  int closed = 0;
  popup.OnClose.AddListener(nullptr, [&](ZintGames::Popup::PopupBase&) { ++closed; });
  EXPECT_TRUE(popup.SendMessage("OnSettingsClosed"));
  EXPECT_FALSE(alive);
  EXPECT_EQ(closed, 1);
}

}  // namespace
