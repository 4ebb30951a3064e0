/*
 * Opens the settings popup from its template and works it by taps, comparing three things: the
 * colours and words on its rows, the values stored under their keys, and the state of the sound,
 * haptic and consent code behind them. The fixture registers the types, then builds the player
 * data, the sound manager and a canvas with the popup layer. Each test opens the popup through the
 * popup manager and reaches its parts by object path, so the names in the template matter here.
 */
#include <gtest/gtest.h>

#include <string>

#include "ads/AnalyticsConsent.h"
#include "ads/RegisterAdsTypes.h"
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
    RegisterAdsTypes();
    engine::InstallInput(*engine, nullptr);

    Instantiate("managers/UserDataManager");
    sound = &Instantiate("managers/SoundManager").GetComponent<SoundManager>()->gameObject();
    engine::GameObject& canvas = Make("Canvas");
    canvas.AddComponent<engine::Canvas>();
    // The layer hangs under the canvas because `kPanel` starts with "Canvas/PopupLayer/".
    engine->Instantiate(*engine->assets().GetTemplate("ui/PopupLayer"), &canvas.transform());
  }

  engine::GameObject& Instantiate(const std::string& name) {
    return engine->Instantiate(*engine->assets().GetTemplate(name));
  }
  // The popup is created without a parent, but the paths used by the tests need it under the popup
  // layer once it has been shown. It then gets 0.3 s of running before a test reads or taps it.
  PopupSettings& Open() {
    auto& popup = *Instantiate("popups/PopupSettings").GetComponent<PopupSettings>();
    ZintGames::Popup::PopupManager::Instance()->Show(popup, 0, false);
    RunFor(0.3f);
    return popup;
  }
  engine::Color IconColour(const std::string& row) {
    return engine->FindByPath(kPanel + row + "/Icon")->GetComponent<engine::Image>()->color();
  }
  engine::Color BadgeColour(const std::string& row) {
    return engine->FindByPath(kPanel + row + "/State")->GetComponent<engine::Image>()->color();
  }
  std::string StateWord(const std::string& row) {
    return engine->FindByPath(kPanel + row + "/State/Label")->GetComponent<engine::Label>()->text();
  }

  // Ends in a slash so that a row name can follow directly: "Sound" plus "/Icon" gives
  // "Canvas/PopupLayer/PopupSettings/Panel/Sound/Icon".
  static inline const std::string kPanel = "Canvas/PopupLayer/PopupSettings/Panel/";
  engine::GameObject* sound = nullptr;
};

// The off colour, shared by the icon and the badge of all three rows.
const engine::Color kGrey(0.5f, 0.5f, 0.5f, 1);

// Each toggle: its row, its stored key and the colour that says on.
struct Toggle {
  // Also the name of the row's object under the panel, since the tests build paths from it.
  const char* row;
  const char* key;
  engine::Color on;
};
const Toggle kToggles[] = {
    {"Sound", "SoundKey", engine::Color(1, 235.0f / 255.0f, 4.0f / 255.0f, 1)},
    {"Haptic", "HapticKey", engine::Color(91.0f / 255.0f, 227.0f / 255.0f, 143.0f / 255.0f, 1)},
    {"Analytics", "AnalyticsKey",
     engine::Color(25.0f / 255.0f, 181.0f / 255.0f, 230.0f / 255.0f, 1)},
};

TEST_F(PopupSettingsTest, ShowsItsTitleAndTheStoredSettingsOnItsToggles) {
  Open();
  auto* title = engine->FindByPath(kPanel + "Title")->GetComponent<engine::Label>();
  EXPECT_EQ(title->text(), "SETTINGS");
  EXPECT_EQ(title->fontStyle(), engine::FontStyle::Display);
  // Nothing stored: sound on, haptics off; a test run answers yes to analytics for the player.
  for (const Toggle& t : kToggles) {
    SCOPED_TRACE(t.row);
    const bool on = std::string(t.row) != "Haptic";
    EXPECT_EQ(IconColour(t.row), on ? t.on : kGrey);
    EXPECT_EQ(BadgeColour(t.row), on ? t.on : kGrey);
    EXPECT_EQ(StateWord(t.row), on ? "ON" : "OFF");
  }
  EXPECT_TRUE(sound->GetComponent<SoundManager>()->isSoundOn);
  // Reversed compared with the sound flag: true means that haptics are off.
  EXPECT_TRUE(HapticManager::isDisabled);
}

TEST_F(PopupSettingsTest, TappingTheTogglesStoresAndShowsTheNewSettingsInColourAndWords) {
  Open();
  for (const Toggle& t : kToggles) {
    SCOPED_TRACE(t.row);
    // Read before the tap, as every expectation is the opposite of it: sound goes from ON to a
    // stored 0, haptics from OFF to a stored 1. The default of -1 keeps "nothing stored" apart
    // from a stored 0.
    const bool wasOn = StateWord(t.row) == "ON";
    Tap(kPanel + t.row);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(t.key, -1), wasOn ? 0 : 1);
    EXPECT_EQ(IconColour(t.row), wasOn ? kGrey : t.on);
    EXPECT_EQ(BadgeColour(t.row), wasOn ? kGrey : t.on);
    EXPECT_EQ(StateWord(t.row), wasOn ? "OFF" : "ON");
  }
  EXPECT_FALSE(sound->GetComponent<SoundManager>()->isSoundOn);
  EXPECT_FALSE(HapticManager::isDisabled);
  EXPECT_FALSE(AnalyticsConsent::Granted());
  // Red reads as a fault: no toggle says on with it.
  for (const Toggle& t : kToggles) EXPECT_NE(t.on, engine::Color(1, 0, 0, 1)) << t.row;
}

TEST_F(PopupSettingsTest, AReopenedPopupShowsWhatWasStored) {
  Open();
  // Analytics starts on, so this tap switches it off.
  Tap(kPanel + "Analytics");
  Tap(kPanel + "Close");
  // The old and the new popup share one path, so a frame passes before the next is opened. The new
  // one is a fresh instance and can know the setting only from what was stored.
  Step();
  Open();
  EXPECT_EQ(StateWord("Analytics"), "OFF");
  Tap(kPanel + "Analytics");
  EXPECT_EQ(StateWord("Analytics"), "ON");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("AnalyticsKey", -1), 1);
  EXPECT_TRUE(AnalyticsConsent::Granted());
}

TEST_F(PopupSettingsTest, TheCloseButtonClosesThePopupOnce) {
  PopupSettings& popup = Open();
  // Turns false once the popup is destroyed, which a plain reference could not tell. `popup`
  // itself must not be touched after the tap.
  engine::Ref<PopupSettings> ref(&popup);
  // A counter and not a flag, so that a second close event would show as 2.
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
  // Calls the method by name with no tap, so a renamed method fails here even if the button is not
  // involved.
  EXPECT_TRUE(popup.SendMessage("OnSettingsClosed"));
  EXPECT_FALSE(alive);
  EXPECT_EQ(closed, 1);
}

}  // namespace
