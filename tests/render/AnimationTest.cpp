/*
 * Checks how animation clips are sampled and how a component plays them on an object and its
 * child. The tests build clips in code, attach them to a chest with a "Lid" child, advance the
 * engine by known times and read the transforms back. Time reaches a pose in two steps: the wrap
 * mode folds the elapsed time into the clip, then the curves are interpolated at that point. Other
 * tests cover starting on activation, switching by name and loading clips from scene data.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "platform/Transform.h"
#include "platform/render/Animation.h"
#include "tests/render/RenderWorld.h"
#include "tests/support/CaseName.h"

using engine::Animation;
using engine::AnimationClip;
using engine::Vector3;
using engine::WrapMode;

namespace {

// A clip moving "Lid" up by 2 over 1 s and turning the object a full turn about y.
std::shared_ptr<AnimationClip> Clip(const std::string& name, WrapMode wrap) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->wrapMode = wrap;
  // Height changes only in the first half and depth only in the second, so y and z together tell
  // which time was sampled: 0.25 s gives y 1, z 0 and 0.75 s gives y 2, z 2.
  clip->curves.push_back(
      {"Lid",
       engine::AnimatedProperty::Position,
       {{0, Vector3(0, 0, 0)}, {0.5f, Vector3(0, 2, 0)}, {1, Vector3(0, 2, 4)}}});
  // The empty path means the animated object itself, not a child.
  clip->curves.push_back(
      {"", engine::AnimatedProperty::Rotation, {{0, Vector3(0)}, {1, Vector3(0, 360, 0)}}});
  return clip;
}

class AnimationTest : public render_test::RenderWorld {
 protected:
  // Adds the child under the name the clip's path looks for and keeps it in lid, so the tests can
  // read the pose. Call it before touching lid, which is null until then.
  Animation& MakeAnimated(engine::GameObject& o) {
    lid = &Make("Lid", &o.transform());
    return o.AddComponent<Animation>();
  }
  engine::GameObject* lid = nullptr;
};

TEST(AnimationCurveTest, SamplesLinearlyAndHoldsTheEnds) {
  const engine::AnimationCurve c{"",
                                 engine::AnimatedProperty::Scale,
                                 {{0.5f, Vector3(1)}, {1.5f, Vector3(3)}, {2, Vector3(0)}}};
  struct Case {
    float t;
    float expected;
  };
  // Time 1 is halfway between the keys at 0.5 and 1.5, so 1 and 3 give 2; 1.75 is halfway from 3
  // to 0 and gives 1.5. Times 0 and 9 lie outside the keys and take the nearest end.
  for (const Case& k : {Case{0, 1}, Case{0.5f, 1}, Case{1, 2}, Case{1.5f, 3}, Case{1.75f, 1.5f},
                        Case{2, 0}, Case{9, 0}}) {
    EXPECT_NEAR(c.Evaluate(k.t).x, k.expected, 1e-5f) << "at " << k.t;
  }
}

// One row of the wrap table: a mode, the length of the single frame played, and the lid pose and
// playing state expected after it.
struct WrapCase {
  WrapMode wrap;
  float seconds;
  float lidY;
  float lidZ;
  bool playing;
};

class AnimationWrap : public AnimationTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(AnimationWrap, PosesTheTransformsAtTheWrappedTime) {
  const WrapCase& c = GetParam();
  engine::GameObject& chest = Make("Chest");
  Animation& anim = MakeAnimated(chest);
  anim.AddClip(Clip("Open", c.wrap));
  ASSERT_TRUE(anim.Play("Open"));
  // The limit is set well above the longest case, 1.5 s, so that the step is played in full.
  engine->maximumDeltaTime = 10;  // one long frame
  engine->Frame(c.seconds);
  EXPECT_NEAR(lid->transform().localPosition().y, c.lidY, 1e-4f);
  EXPECT_NEAR(lid->transform().localPosition().z, c.lidZ, 1e-4f);
  EXPECT_EQ(anim.isPlaying(), c.playing);
}

// Looping turns 1.25 s into 0.25 s, while ping-pong runs back from the end to 0.75 s. Once and
// ClampForever show the same last key at 1.5 s, and only the playing flag tells them apart.
INSTANTIATE_TEST_SUITE_P(Modes, AnimationWrap,
                         ::testing::Values(WrapCase{WrapMode::Once, 0.25f, 1, 0, true},
                                           WrapCase{WrapMode::Once, 0.75f, 2, 2, true},
                                           WrapCase{WrapMode::Once, 1.5f, 2, 4, false},
                                           WrapCase{WrapMode::Loop, 1.25f, 1, 0, true},
                                           WrapCase{WrapMode::PingPong, 1.25f, 2, 2, true},
                                           WrapCase{WrapMode::ClampForever, 1.5f, 2, 4, true}),
                         [](const auto& info) {
                           // The mode alone would repeat for the three Once rows; adding the
                           // seconds keeps the names distinct, as GoogleTest requires.
                           std::ostringstream words;
                           words << engine::EnumName(info.param.wrap) << " at "
                                 << info.param.seconds << " s";
                           return testing_support::CaseName(words.str());
                         });

TEST_F(AnimationTest, LoopAndPingPongComeRoundAgain) {
  engine::GameObject& chest = Make("Chest");
  Animation& anim = MakeAnimated(chest);
  anim.AddClip(Clip("Loop", WrapMode::Loop));
  anim.AddClip(Clip("Bounce", WrapMode::PingPong));
  anim.Play("Loop");
  // Short frames make the wrap depend on time gathered over several updates, unlike the single
  // long frame of the table above.
  for (int i = 0; i < 5; ++i) engine->Frame(0.25f);  // 1.25 s: a quarter into the second loop
  EXPECT_NEAR(lid->transform().localPosition().y, 1, 1e-4f);
  // The new clip must start from zero. Had it carried on from 1.25 s it would reach 2.5 s, which
  // folds to 0.5 s, where z is 0 and not 2.
  anim.Play("Bounce");
  for (int i = 0; i < 5; ++i) engine->Frame(0.25f);  // 1.25 s: on the way back, at 0.75 s
  EXPECT_NEAR(lid->transform().localPosition().z, 2, 1e-4f);
}

TEST_F(AnimationTest, RotationKeysAreEulerDegreesSoAFullTurnSpins) {
  engine::GameObject& chest = Make("Chest");
  Animation& anim = MakeAnimated(chest);
  anim.AddClip(Clip("Open", WrapMode::Once));
  anim.Play("Open");
  engine->Frame(0.25f);
  // A quarter of 360 degrees turns forward from +z to +x. Blending the two end orientations
  // instead would show no motion, because 0 and 360 degrees are the same orientation.
  const Vector3 facing = chest.transform().forward();
  EXPECT_NEAR(facing.x, 1, 1e-4f) << "a quarter turn about y after a quarter of the clip";
  EXPECT_NEAR(facing.z, 0, 1e-4f);
}

TEST_F(AnimationTest, TheDefaultClipPlaysWhenTheComponentBecomesActive) {
  engine::GameObject& chest = Make("Chest");
  // Deactivated before the component is added, so that the later SetActive(true) is what starts
  // the clip.
  chest.SetActive(false);
  Animation& anim = MakeAnimated(chest);
  anim.AddClip(Clip("Appear", WrapMode::Once));
  anim.SetClip("Appear");
  EXPECT_FALSE(anim.isPlaying());
  chest.SetActive(true);
  EXPECT_TRUE(anim.IsPlaying("Appear"));
  // 1.1 s runs just past the end of the 1 s clip.
  RunFor(1.1f);
  EXPECT_FALSE(anim.isPlaying());
  EXPECT_NEAR(lid->transform().localPosition().z, 4, 1e-4f)
      << "a clip played once ends on its last key";
  chest.SetActive(false);
  chest.SetActive(true);
  EXPECT_TRUE(anim.IsPlaying("Appear")) << "and plays again on the next activation";
  anim.SetPlayAutomatically(false);
  // The activation above started the clip again. Stopping it here means a clip found playing at
  // the end could only have been started by the next activation.
  anim.Stop();
  chest.SetActive(false);
  chest.SetActive(true);
  EXPECT_FALSE(anim.isPlaying());
}

TEST_F(AnimationTest, PlayingByNameSwitchesClipsAndRefusesUnknownNames) {
  engine::GameObject& chest = Make("Chest");
  Animation& anim = MakeAnimated(chest);
  anim.AddClip(Clip("Chest.Idle", WrapMode::Once));
  anim.AddClip(Clip("Chest.Unlock", WrapMode::Once));
  EXPECT_TRUE(anim.Play("Chest.Idle"));
  engine->Frame(0.25f);
  // Asking for the clip that is already playing reports success without rewinding, so the time
  // stays at 0.25.
  EXPECT_TRUE(anim.Play("Chest.Idle")) << "already playing: it goes on";
  EXPECT_NEAR(anim.time(), 0.25f, 1e-6f);
  // A switch to another clip does rewind: the time is back at 0 before any further frame.
  EXPECT_TRUE(anim.Play("Chest.Unlock"));
  EXPECT_FALSE(anim.IsPlaying("Chest.Idle"));
  EXPECT_NEAR(anim.time(), 0.0f, 1e-6f);
  EXPECT_FALSE(anim.Play("Chest.Nope"));
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "Chest.Nope"));
  EXPECT_TRUE(anim.IsPlaying("Chest.Unlock")) << "an unknown name leaves the clip playing";
  // Stopping by name touches only that clip. Idle is no longer the one playing, so Unlock goes on.
  anim.Stop("Chest.Idle");
  EXPECT_TRUE(anim.isPlaying());
  anim.Stop();
  EXPECT_FALSE(anim.isPlaying());
}

TEST_F(AnimationTest, ClipsComeFromDataInlineOrFromFiles) {
  // An empty error string means the scene loaded. The clips list mixes both forms, a path to a
  // file and a clip written in place.
  ASSERT_EQ(LoadError(R"({"objects": [{"name": "Coin", "components": [
      {"type": "Animation", "clip": "Bob", "clips": ["animations/Bob",
        {"name": "Grow", "curves": [{"property": "scale",
                                     "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [1, 1, 1]}]}]}]}]}]})"),
            "");
  engine::GameObject& coin = engine->GetSceneByName("Inline1")->roots()[0]->gameObject();
  // The default clip is expected to be playing after this call, with no frame run in between.
  engine->Awaken(coin);
  auto* anim = coin.GetComponent<Animation>();
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->GetClipCount(), 2);
  ASSERT_NE(anim->GetClip("Bob"), nullptr) << "a file's clip is named after the file";
  EXPECT_EQ(anim->GetClip("Bob")->wrapMode, WrapMode::Loop);
  EXPECT_TRUE(anim->IsPlaying("Bob"));
  RunFor(0.5f);
  EXPECT_NEAR(coin.transform().localPosition().y, 1, 0.05f);
  anim->Play("Grow");
  // Grow goes from 0 to 1 in 0.5 s, so half of that gives a scale of 0.5.
  RunFor(0.25f);
  EXPECT_NEAR(coin.transform().localScale().x, 0.5f, 0.05f);
}

}  // namespace
