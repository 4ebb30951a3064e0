/*
 * Plays the sound manager's effects on a headless audio device that records every play, and checks
 * the clip, the source and the way each one is played. A table of effects drives the tests that
 * treat them alike. The toggle tests add the player data and a button, and follow a click to the
 * stored setting, the icon's colour and the manager's switch. The last test loads both managers as
 * a scene to see which stored values leave the sound on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/UserDataManager.h"
#include "platform/AssetDatabase.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SceneBuilder.h"
#include "platform/Store.h"
#include "platform/audio/AudioDevice.h"
#include "platform/ui/Image.h"
#include "sound/SoundButton.h"
#include "sound/SoundManager.h"
#include "tests/sound/SoundWorld.h"

namespace {

// The game's own sound manager template and clips, on the headless audio device.
class SoundTest : public sound_test::SoundWorld {
 protected:
  void SetUp() override {
    SoundWorld::SetUp();
    // Recording starts before any manager exists, so a sound played while one loads is caught too.
    // The start-up test calls SetUp again, and the device of each new world is set to record as
    // well.
    device->RecordPlayed();
  }

  SoundManager& MakeSoundManager() {
    engine->Instantiate(*engine->assets().GetTemplate("managers/SoundManager"));
    SoundManager* sound = SoundManager::Instance();
    // EXPECT and not ASSERT, because ASSERT returns without a value and so can't be used in a
    // function that returns one.
    EXPECT_NE(sound, nullptr);
    return *sound;
  }
  UserDataManager& MakePlayerData() {
    engine->Instantiate(*engine->assets().GetTemplate("managers/UserDataManager"));
    return *UserDataManager::Instance();
  }
  // Builds a scene the way loading one does: every object exists before any hook runs.
  void LoadScene(const std::string& json) {
    engine::Scene& scene = engine->CreateScene("Managers");
    // BuildScene returns only when all the roots are built, and the hooks run in the loop after
    // that. Empty roots are passed over.
    for (auto& root : engine::SceneBuilder::BuildScene(scene, engine::Json::parse(json), "test")) {
      if (root) engine->Awaken(*root);
    }
  }
  std::vector<std::string> PlayedClips() const {
    std::vector<std::string> out;
    for (const auto& p : device->played()) out.push_back(p.clip);
    return out;
  }
};

// One effect as a row: the method to call through a member pointer, the clip and the source it
// should use, and whether it plays as a one-shot. `source` is also the name of the child object
// under "SoundManager".
struct Effect {
  void (SoundManager::*play)();
  const char* clip;
  const char* source;
  bool oneShot;
};
const Effect kEffects[] = {
    {&SoundManager::Spawn, "Spawn", "Spawn", true},
    {&SoundManager::Win, "Win", "Win", false},
    {&SoundManager::Boom, "Boom", "Boom", false},
    {&SoundManager::Shake, "Shake", "Shake", false},
    {&SoundManager::Coin, "Coin", "Coin", false},
    {&SoundManager::OpenChest, "OpenChest", "OpenChest", true},
    {&SoundManager::Click, "Click", "Click", true},
    {&SoundManager::Fail, "Fail", "Fail", false},
    {&SoundManager::Tick, "Tick", "Tick", false},
};

TEST_F(SoundTest, EachEffectPlaysItsClipOnItsOwnSourceOnlyWhileSwitchedOn) {
  SoundManager& sound = MakeSoundManager();
  EXPECT_TRUE(device->played().empty()) << "nothing plays when the manager is loaded";
  for (const Effect& e : kEffects) {
    // Cleared for each effect, so the single entry expected below can come only from this effect's
    // call with the sound on.
    device->ClearPlayed();
    sound.isSoundOn = false;
    (sound.*e.play)();
    EXPECT_TRUE(device->played().empty()) << e.clip << " played while switched off";

    sound.isSoundOn = true;
    (sound.*e.play)();
    // Stops here if nothing was played, as the next lines read entry 0.
    ASSERT_EQ(device->played().size(), 1u) << e.clip;
    EXPECT_EQ(device->played()[0].clip, e.clip);
    EXPECT_EQ(device->played()[0].source, e.source);
    EXPECT_EQ(device->played()[0].oneShot, e.oneShot) << e.clip;
  }
}

TEST_F(SoundTest, OneShotEffectsOverlapAndTheOthersRestart) {
  SoundManager& sound = MakeSoundManager();
  sound.isSoundOn = true;
  for (const Effect& e : kEffects) {
    // No frame passes between the three calls, so the count tells the two kinds apart: 3 voices
    // for a one-shot, 1 for an effect that restarts its source.
    for (int i = 0; i < 3; ++i) (sound.*e.play)();
    const auto* source = engine->FindByPath(std::string("SoundManager/") + e.source);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(device->PlayingCount(*source->GetComponent<engine::AudioSource>()), e.oneShot ? 3 : 1)
        << e.clip;
  }
}

TEST_F(SoundTest, MissingSourcesAndClipsAreSkipped) {
  // A manager added by hand instead of from the template, so it has neither sources nor clips.
  // Every effect must return without playing.
  SoundManager& sound = Make("Bare").AddComponent<SoundManager>();
  sound.isSoundOn = true;
  for (const Effect& e : kEffects) (sound.*e.play)();
  sound.audioSourceSpawn = &Make("Spawn").AddComponent<engine::AudioSource>();
  sound.Spawn();  // a source but no clip
  EXPECT_TRUE(device->played().empty());
}

// ---- the sound toggle ------------------------------------------------------------------------

class SoundToggleTest : public SoundTest {
 protected:
  // The object is inactive while it is put together, so whatever runs when it becomes active finds
  // the image already set. The tests rely on this when they read the icon's colour before any
  // click.
  SoundButton& MakeToggle() {
    engine::GameObject& o = Make("SoundToggle");
    o.SetActive(false);
    icon = &Make("Icon", &o.transform()).AddComponent<engine::Image>();
    SoundButton& toggle = o.AddComponent<SoundButton>();
    toggle.image = icon;
    o.SetActive(true);
    return toggle;
  }
  static engine::Color Yellow() { return {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}; }
  static engine::Color Grey() { return {0.5f, 0.5f, 0.5f, 1}; }
  engine::Image* icon = nullptr;
};

TEST_F(SoundToggleTest, EachClickStoresTheSettingTintsTheIconAndMutesOrUnmutes) {
  MakePlayerData();  // nothing stored: sound on
  SoundManager& sound = MakeSoundManager();
  SoundButton& toggle = MakeToggle();
  EXPECT_EQ(icon->color(), Yellow());
  EXPECT_TRUE(sound.isSoundOn);

  toggle.OnButtonClick();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("SoundKey", -1), 0);
  EXPECT_EQ(icon->color(), Grey());
  EXPECT_FALSE(sound.isSoundOn);
  for (int i = 0; i < 5; ++i) sound.Spawn();  // a held spawner
  sound.Win();
  // The record is not cleared in this test, so it covers everything since the start. The one
  // "Spawn" expected at the end therefore also shows that none of these six muted calls was played
  // late.
  EXPECT_TRUE(device->played().empty());

  toggle.OnButtonClick();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("SoundKey", -1), 1);
  EXPECT_EQ(icon->color(), Yellow());
  EXPECT_TRUE(sound.isSoundOn);
  sound.Spawn();
  EXPECT_EQ(PlayedClips(), std::vector<std::string>{"Spawn"});
}

TEST_F(SoundToggleTest, AToggleShownAfterAChangeElsewhereBringsTheManagerInLine) {
  UserDataManager& data = MakePlayerData();
  SoundManager& sound = MakeSoundManager();
  // Forced on first, so that the false expected below has to come from the change and can't be the
  // manager's starting value.
  sound.isSoundOn = true;
  data.SetIsSoundOn(false);
  MakeToggle();
  EXPECT_FALSE(sound.isSoundOn);
  EXPECT_EQ(icon->color(), Grey());
}

TEST_F(SoundToggleTest, WithoutPlayerDataTheToggleWarnsAndStoresNothing) {
  MakeSoundManager();
  // No player data was made in this test, so the click has nowhere to store the setting: it must
  // leave a warning and no key.
  MakeToggle().OnButtonClick();
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "no UserDataManager"));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("SoundKey"));
}

// ---- start-up --------------------------------------------------------------------------------

// The managers scene lists the player data before the sound manager; loading it switches the
// effects on for a stored "on" and leaves the editor's "off" alone otherwise.
TEST_F(SoundTest, StartUpSwitchesTheEffectsOnOnlyForAStoredOn) {
  struct Case {
    int stored;  // -1: nothing stored
    bool on;
  };
  // Having nothing stored counts as on: -1 writes no key and expects true, like a stored 1. Only a
  // stored 0 expects the effects off.
  for (const Case c : {Case{-1, true}, Case{1, true}, Case{0, false}}) {
    // Boots a new world for each case, so no manager or key is carried over from the case before.
    // The key is set before the scene is loaded because the managers take the setting up during
    // loading.
    SetUp();
    if (c.stored >= 0) engine::PlayerPrefs::SetInt("SoundKey", c.stored);
    LoadScene(R"({"objects": [{"template": "managers/UserDataManager"},
                              {"template": "managers/SoundManager"}]})");
    ASSERT_NE(SoundManager::Instance(), nullptr);
    EXPECT_EQ(SoundManager::Instance()->isSoundOn, c.on) << "stored " << c.stored;
  }
}

}  // namespace
