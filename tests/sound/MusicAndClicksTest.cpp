// The music and the button clicks of the game's own sound manager, heard where the sound card
// would hear them: the loop follows the sound toggle, ducks under a video and sits well under
// the effects; every button of the game clicks, softly, when it is pressed.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "foundation/UserDataManager.h"
#include "levelplay/TapToStartPanel.h"
#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Objects.h"
#include "platform/SceneBuilder.h"
#include "platform/Store.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioOutput.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "sound/SoundButton.h"
#include "sound/SoundManager.h"
#include "tests/sound/SoundWorld.h"

namespace {

// What reaches the speaker: every voice with its clip and its volume now.
class Speaker : public engine::AudioOutput {
 public:
  struct Voice {
    std::string clip;
    float volume;
    bool loop;
    bool playing = true;
  };
  bool silent() const override { return true; }
  int Start(const engine::AudioClipPtr& clip, float volume, float, bool loop) override {
    voices[next] = {clip->name(), volume, loop};
    return next++;
  }
  void Stop(int voice) override {
    if (auto it = voices.find(voice); it != voices.end()) it->second.playing = false;
  }
  bool Playing(int voice) const override {
    auto it = voices.find(voice);
    // Short clips end at once; the loop plays until stopped.
    return it != voices.end() && it->second.playing && it->second.loop;
  }
  void SetVolume(int voice, float volume) override {
    if (auto it = voices.find(voice); it != voices.end()) it->second.volume = volume;
  }

  // The music voices started so far, and the one sounding (null when none).
  int Started(const std::string& clip) const {
    int n = 0;
    for (const auto& [id, v] : voices) n += v.clip == clip;
    return n;
  }
  const Voice* Sounding(const std::string& clip) const {
    for (const auto& [id, v] : voices) {
      if (v.clip == clip && v.playing) return &v;
    }
    return nullptr;
  }

  std::map<int, Voice> voices;
  int next = 1;
};

class MusicTest : public sound_test::SoundWorld {
 protected:
  void SetUp() override { Start(-1); }
  // The managers as the game loads them, with `storedSound` under "SoundKey" unless -1.
  void Start(int storedSound) {
    SoundWorld::SetUp();
    auto owned = std::make_unique<Speaker>();
    speaker = owned.get();
    device = &engine::InstallAudio(*engine, std::move(owned));
    engine::InstallInput(*engine, nullptr);
    if (storedSound >= 0) engine::PlayerPrefs::SetInt("SoundKey", storedSound);
    // Loaded as the managers scene is: every object exists before any hook runs.
    engine::Scene& scene = engine->CreateScene("Managers");
    const auto json = engine::Json::parse(R"({"objects": [{"template": "managers/UserDataManager"},
                                                          {"template": "managers/SoundManager"}]})");
    for (auto& root : engine::SceneBuilder::BuildScene(scene, json, "test")) {
      if (root) engine->Awaken(*root);
    }
    sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    Step();
  }

  float MusicVolume() const {
    const Speaker::Voice* v = speaker->Sounding("Music");
    return v ? v->volume : 0.0f;
  }

  SoundButton& MakeToggle() {
    engine::GameObject& o = Make("SoundToggle");
    o.SetActive(false);
    SoundButton& toggle = o.AddComponent<SoundButton>();
    o.SetActive(true);
    return toggle;
  }

  Speaker* speaker = nullptr;
  SoundManager* sound = nullptr;
};

TEST_F(MusicTest, TheMusicLoopsQuietlyWhileTheSoundIsOnAndStopsWhenItIsOff) {
  const Speaker::Voice* music = speaker->Sounding("Music");
  ASSERT_NE(music, nullptr) << "no music at the start";
  EXPECT_TRUE(music->loop);
  EXPECT_FLOAT_EQ(music->volume, sound->musicVolume);

  SoundButton& toggle = MakeToggle();
  toggle.OnButtonClick();
  Step();
  EXPECT_EQ(speaker->Sounding("Music"), nullptr);
  RunFor(2);
  EXPECT_EQ(speaker->Started("Music"), 1) << "started again while the sound is off";

  toggle.OnButtonClick();
  Step();
  EXPECT_NE(speaker->Sounding("Music"), nullptr);
  EXPECT_EQ(speaker->Started("Music"), 2);
}

TEST_F(MusicTest, TheManagerSwitchedOffAndOnAgainPlaysTheMusicAgain) {
  sound->gameObject().SetActive(false);
  Step();
  EXPECT_EQ(speaker->Sounding("Music"), nullptr);
  sound->gameObject().SetActive(true);
  Step();
  EXPECT_NE(speaker->Sounding("Music"), nullptr);
}

TEST_F(MusicTest, AStoredOffIsSilentFromTheFirstFrame) {
  Start(0);
  RunFor(1);
  EXPECT_EQ(speaker->Started("Music"), 0);
}

TEST_F(MusicTest, TheMusicDucksUnderAVideoAndComesBackAfterIt) {
  const float full = sound->musicVolume;
  engine->HoldGameTime(true);  // a video covers the game
  RunFor(0.15f);
  EXPECT_LT(MusicVolume(), full);
  EXPECT_GT(MusicVolume(), full * SoundManager::kDuckedMusic);
  RunFor(0.3f);
  EXPECT_FLOAT_EQ(MusicVolume(), full * SoundManager::kDuckedMusic);
  // The sound switched off and on under the video: it comes back ducked.
  SoundButton& toggle = MakeToggle();
  toggle.OnButtonClick();
  Step();
  toggle.OnButtonClick();
  Step();
  EXPECT_FLOAT_EQ(MusicVolume(), full * SoundManager::kDuckedMusic);

  engine->HoldGameTime(false);
  RunFor(0.5f);
  EXPECT_LT(MusicVolume(), full);
  RunFor(0.6f);
  EXPECT_FLOAT_EQ(MusicVolume(), full);
}

double ClipRmsDb(const engine::AudioClip& clip) {
  double energy = 0;
  for (int16_t s : clip.data()) energy += (s / 32768.0) * (s / 32768.0);
  return 10.0 * std::log10(energy / static_cast<double>(clip.data().size()));
}

// As heard: the clip's RMS and its source's volume. The music stays at least 10 dB under
// every effect, so an effect is never lost in it.
TEST_F(MusicTest, TheMusicSitsWellUnderEveryEffect) {
  const double music =
      ClipRmsDb(*sound->audioSourceMusic->clip) + 20.0 * std::log10(sound->musicVolume);
  for (const auto* source :
       {&sound->audioSourceWin, &sound->audioSourceBoom, &sound->audioSourceShake,
        &sound->audioSourceCoin, &sound->audioSourceFail, &sound->audioSourceTick}) {
    const engine::AudioSource& s = **source;
    const double effect = ClipRmsDb(*s.clip) + 20.0 * std::log10(s.volume);
    EXPECT_GE(effect - music, 10.0) << s.name();
  }
  const double click =
      ClipRmsDb(*sound->clickClip) + 20.0 * std::log10(sound->audioSourceClick->volume);
  EXPECT_GE(click - music, 10.0);
}

// ---- clicks ----------------------------------------------------------------------------------

class ClickTest : public MusicTest {
 protected:
  engine::Button& MakeButton(const std::string& name, float x) {
    if (!canvas) {
      canvas = &Make("Canvas");
      canvas->AddComponent<engine::Canvas>();
    }
    engine::GameObject& o = Make(name, &canvas->transform());
    auto& rect = o.AddComponent<engine::RectTransform>();
    rect.SetSizeDelta(engine::Vector2(200, 200));
    rect.SetAnchoredPosition(engine::Vector2(x, 0));
    o.AddComponent<engine::Image>();
    auto& button = o.AddComponent<engine::Button>();
    button.onClick.AddListener([this, name] { ++pressed[name]; });
    return button;
  }
  engine::GameObject* canvas = nullptr;
  std::map<std::string, int> pressed;
};

TEST_F(ClickTest, EveryPressedButtonClicksOnceUnlessItHasASoundOfItsOwn) {
  MakeButton("Plain", -300);
  MakeButton("Spawner", 0).clickSound = false;
  MakeButton("Off", 300).SetInteractable(false);
  Step();
  for (const char* name : {"Plain", "Spawner", "Off", "Plain"}) Tap(std::string("Canvas/") + name);
  EXPECT_EQ(pressed["Plain"], 2);
  EXPECT_EQ(pressed["Spawner"], 1);
  EXPECT_EQ(pressed["Off"], 0);
  EXPECT_EQ(speaker->Started("Click"), 2);
}

// The start screen's press is taken by the whole panel, not by a UI button: it clicks all the
// same, once, and the panel goes.
TEST_F(ClickTest, TheTapThatStartsALevelClicksToo) {
  MakeButton("Plain", 0);
  engine::GameObject& panel = Make("TapToStartPanel", &canvas->transform());
  panel.AddComponent<engine::RectTransform>().SetSizeDelta(engine::Vector2(1080, 1920));
  panel.AddComponent<engine::Image>();
  panel.AddComponent<TapToStartPanel>();
  Step();
  Tap("Canvas/TapToStartPanel");
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(speaker->Started("Click"), 1);
  Tap("Canvas/Plain");
  EXPECT_EQ(speaker->Started("Click"), 2);
}

TEST_F(ClickTest, NoClickWhileTheSoundIsOff) {
  MakeButton("Plain", 0);
  MakeToggle().OnButtonClick();
  Step();
  Tap("Canvas/Plain");
  EXPECT_EQ(pressed["Plain"], 1);
  EXPECT_EQ(speaker->Started("Click"), 0);
}

// The managers go with their scene: a click after that reaches no sound manager and plays
// nothing, and the button still works.
TEST_F(ClickTest, AButtonOutlivingTheSoundManagerStillWorks) {
  MakeButton("Plain", 0);
  engine::DestroyImmediate(sound->gameObject());
  Step();
  Tap("Canvas/Plain");
  EXPECT_EQ(pressed["Plain"], 1);
  EXPECT_EQ(speaker->Started("Click"), 0);
}

}  // namespace
