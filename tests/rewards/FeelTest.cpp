// The game's feedback, played through the shipped scenes the way a player meets it: landings
// click, puff and squash, a restart sweeps the pod, a win throws confetti, a new level eases in
// and the start button names the level. Each is only a look or a sound: these tests also hold
// that play goes on exactly as it did.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/EffectPooler.h"
#include "levelplay/Ball.h"
#include "levelplay/BallFeedback.h"
#include "levelplay/BallPanel.h"
#include "levelplay/BallSpawner.h"
#include "levelplay/ExplosionEffect.h"
#include "levelplay/ImpactPuff.h"
#include "levelplay/LevelCreator.h"
#include "levelplay/LevelTransition.h"
#include "levelplay/Pod.h"
#include "levelplay/RestartSweep.h"
#include "platform/Log.h"
#include "platform/audio/AudioDevice.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "rewards/PopupWin.h"
#include "rewards/WinConfetti.h"
#include "sound/SoundManager.h"
#include "tests/rewards/RewardsWorld.h"

namespace rewards_test {
namespace {

using engine::Vector3;

class FeelTest : public RewardsWorld {
 protected:
  // The first level, started by a tap on its start panel, with every sound start recorded.
  void StartPlaying(int level = 0) {
    StartGame(engine::AdMode::None, {{UserDataManager::CurrentLevelKey, level}});
    engine::AudioDevice::Current()->RecordPlayed(4096);
    RunFor(LevelTransition::kSeconds);
    Tap(*LevelManager::Instance()->tapToStartPanel->button);
    RunFor(1);
    engine::AudioDevice::Current()->ClearPlayed();
  }

  static BallSpawner& Spawner() {
    BallPanel* panel = LevelManager::Instance()->ballPanel();
    for (engine::Transform* child : panel->transform().children()) {
      if (auto* s = child->gameObject().GetComponent<BallSpawner>()) return *s;
    }
    ADD_FAILURE() << "no spawner";
    throw std::runtime_error("no spawner");
  }
  static std::vector<Ball*> ActiveBalls() {
    std::vector<Ball*> out;
    for (const auto& ref : LevelManager::Instance()->ActiveBallList()) {
      if (ref && ref->gameObject().activeSelf()) out.push_back(ref.Get());
    }
    return out;
  }
  // The ball the next drop puts into play.
  Ball& Drop() {
    const auto before = ActiveBalls();
    Spawner().SpawnBall(true);
    for (Ball* ball : ActiveBalls()) {
      if (std::find(before.begin(), before.end(), ball) == before.end()) return *ball;
    }
    ADD_FAILURE() << "the spawner dropped nothing";
    throw std::runtime_error("no ball");
  }
  static std::vector<float> ImpactVolumes() {
    std::vector<float> out;
    for (const auto& p : engine::AudioDevice::Current()->played()) {
      if (p.clip == "Impact") out.push_back(p.volume);
    }
    return out;
  }
  static int ActivePuffs() {
    int n = 0;
    for (const auto& copy : EffectPooler::Instance()->PoolableObjects) {
      n += copy && copy->gameObject().activeSelf() && dynamic_cast<ImpactPuff*>(copy.Get());
    }
    return n;
  }
  static int Puffs() {
    int n = 0;
    for (const auto& copy : EffectPooler::Instance()->PoolableObjects)
      n += copy && dynamic_cast<ImpactPuff*>(copy.Get()) != nullptr;
    return n;
  }
  static engine::Transform& Holder(Ball& ball) {
    return ball.GetComponent<BallFeedback>()->squash->transform();
  }
};

// The first click of a ball that lands at a chosen speed onto the empty pod's floor: a faster
// landing is heard louder, and the loudness is the one the sound manager gives that strength.
TEST_F(FeelTest, TheClickOfALandingIsAsLoudAsTheLandingIsHard) {
  StartPlaying();
  // Where a dropped ball comes to rest on the floor.
  Ball& first = Drop();
  RunFor(3);
  const float floorY = first.GetPosition().y;
  LevelManager::Instance()->Restart();
  RunFor(0.5f);
  engine::Transform& spawn = *LevelCreator::Instance()->GetSpawnPoint();
  const Vector3 spawnAt = spawn.position();

  std::vector<float> firstClicks;
  for (const float speed : {2.0f, 5.0f, 9.0f}) {
    spawn.SetPosition(Vector3(spawnAt.x, floorY + 2.0f, spawnAt.z));
    Ball& ball = Drop();
    // The drop's own push goes in the first step; from then on the ball flies at the speed
    // under test.
    Step();
    engine::AudioDevice::Current()->ClearPlayed();
    ball.physicsBody()->SetVelocity(Vector3(0, -speed, 0));
    for (int i = 0; i < 60 && ImpactVolumes().empty(); ++i) Step();
    ASSERT_FALSE(ImpactVolumes().empty()) << "no click at " << speed << " m/s";
    firstClicks.push_back(ImpactVolumes().front());

    LevelManager::Instance()->Restart();
    RunFor(0.5f);
  }
  EXPECT_LT(firstClicks[0], firstClicks[1]);
  EXPECT_LT(firstClicks[1], firstClicks[2]);
  const float sourceVolume = SoundManager::Instance()->audioSourceImpact->volume;
  EXPECT_GE(firstClicks[2],
            sourceVolume * SoundManager::ImpactVolume(BallFeedback::Strength(9)) - 0.1f);
  spawn.SetPosition(spawnAt);
}

// A pile of balls landing together: the clicks are held to three in any 60 ms, the puffs to the
// fixed pool, and nothing the game counts changes for it.
TEST_F(FeelTest, ASettlingPileKeepsItsClicksAndPuffsBounded) {
  StartPlaying(9);  // a level with a good number of balls
  const int puffs = Puffs();
  ASSERT_GT(puffs, 0);
  std::vector<double> clickTimes;
  size_t seen = 0;
  int mostPuffs = 0;
  for (int frame = 0; frame < 240; ++frame) {
    if (frame % 3 == 0 && LevelManager::Instance()->CanMakeBall(0)) Spawner().SpawnBall(true);
    Step();
    const auto& played = engine::AudioDevice::Current()->played();
    for (; seen < played.size(); ++seen) {
      if (played[seen].clip == "Impact") clickTimes.push_back(engine->time());
    }
    mostPuffs = std::max(mostPuffs, ActivePuffs());
  }
  ASSERT_GT(clickTimes.size(), 3u);
  for (size_t i = 0; i + SoundManager::kImpactsPerWindow < clickTimes.size(); ++i) {
    EXPECT_GE(clickTimes[i + SoundManager::kImpactsPerWindow] - clickTimes[i],
              SoundManager::kImpactWindow - 1.0 / 60 - 1e-6)
        << "click " << i;
  }
  EXPECT_GT(mostPuffs, 0);
  EXPECT_LE(mostPuffs, puffs);
  EXPECT_EQ(Puffs(), puffs) << "the puff pool grew";
}

// A hard landing flattens the ball's look along the blow and springs it back round; the ball
// itself, its collider and its size, never change.
TEST_F(FeelTest, AHardLandingSquashesOnlyTheLook) {
  StartPlaying();
  Ball& ball = Drop();
  const float radius = ball.GetComponent<engine::SphereCollider>()->radius();
  const Vector3 scale = ball.transform().localScale();
  float flattest = 1;
  for (int i = 0; i < 90; ++i) {
    Step();
    const Vector3 s = Holder(ball).localScale();
    flattest = std::min(flattest, s.y);
    EXPECT_EQ(ball.GetComponent<engine::SphereCollider>()->radius(), radius);
    EXPECT_EQ(ball.transform().localScale(), scale);
  }
  EXPECT_LT(flattest, 0.9f) << "the landing did not squash the look";
  RunFor(BallFeedback::kSquashSeconds + 1.5f);
  EXPECT_EQ(ball.GetComponent<BallFeedback>()->squashAmount(), 0);
  EXPECT_EQ(Holder(ball).localScale(), Vector3(1));
  EXPECT_EQ(Holder(ball).localPosition(), Vector3(0));
}

// The restart button empties the pod at once as far as play is concerned, the stand-ins pop
// away within the sweep's time, and the level is then exactly as it was when it began.
TEST_F(FeelTest, ARestartSweepsThePodAndEndsInTheLevelsStartState) {
  StartPlaying();
  const int full = LevelManager::Instance()->GetCurrentBallAmount(0);
  for (int i = 0; i < 3; ++i) {
    Drop();
    RunFor(0.6f);
  }
  RunFor(1.5f);
  ASSERT_EQ(ActiveBalls().size(), 3u);
  ASSERT_EQ(LevelManager::Instance()->GetCurrentBallAmount(0), full - 3);

  Tap(*engine->FindByPath("Canvas/GamePanel/Top/Restart"));
  RestartSweep& sweep = *RestartSweep::Instance();
  EXPECT_TRUE(ActiveBalls().empty()) << "play must not wait for the sweep";
  EXPECT_EQ(LevelManager::Instance()->GetCurrentBallAmount(0), full);
  EXPECT_GT(sweep.Showing(), 0);
  RunFor(RestartSweep::kMaxSeconds + 0.05f);
  EXPECT_EQ(sweep.Showing(), 0);
  EXPECT_TRUE(ActiveBalls().empty());
  EXPECT_EQ(LevelManager::Instance()->GetCurrentBallAmount(0), full);
  // The stand-ins are no part of play: nothing with a body is left in the pod.
  for (const auto& ref : LevelManager::Instance()->ActiveBallList()) {
    ASSERT_TRUE(ref);
    EXPECT_FALSE(ref->gameObject().activeSelf());
  }
  // And the level plays on from its start.
  Drop();
  EXPECT_EQ(LevelManager::Instance()->GetCurrentBallAmount(0), full - 1);
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
}

// A ball thrown past the side of the screen bursts at the edge of the pod's view, where the
// player saw it go, not out of sight.
TEST_F(FeelTest, ABallThatLeftTheScreenBurstsAtItsEdge) {
  StartPlaying();
  Pod& pod = *LevelCreator::Instance()->CurrentPod();
  const engine::Camera& camera = *pod.PodCamera();
  engine::Transform& spawn = *LevelCreator::Instance()->GetSpawnPoint();
  const Vector3 home = spawn.position();
  for (const float side : {-1.0f, 1.0f}) {
    SCOPED_TRACE(side);
    spawn.SetPosition(home + Vector3(side * 12, 0, 0));
    Ball& ball = Drop();
    for (int frame = 0; frame < 180 && ball.gameObject().activeSelf(); ++frame) Step();
    ASSERT_FALSE(ball.gameObject().activeSelf()) << "the ball never reached the floor";
    const float seen = camera.WorldToViewportPoint(ball.GetPosition()).x;
    EXPECT_TRUE(seen < 0 || seen > 1) << "the ball was meant to fall out of sight";
    std::vector<Vector3> bursts;
    for (const auto& copy : EffectPooler::Instance()->PoolableObjects) {
      if (copy && copy->gameObject().activeSelf() && dynamic_cast<ExplosionEffect*>(copy.Get()))
        bursts.push_back(camera.WorldToViewportPoint(copy->transform().position()));
    }
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_GT(bursts[0].x, 0.0f);
    EXPECT_LT(bursts[0].x, 1.0f);
    EXPECT_GT(bursts[0].y, 0.0f);
    EXPECT_LT(bursts[0].y, 1.0f);
    EXPECT_GT(bursts[0].x * side, 0.5f * side) << "on the side it left by";
    RunFor(3);  // the burst goes back to its pool
  }
}

// The confetti starts in the very step the win popup opens, and the popup opens in the step the
// win check ends, as it did without it.
TEST_F(FeelTest, ConfettiStartsAsTheWinPopupOpensWithoutHoldingItUp) {
  StartGame(engine::AdMode::None);
  WinConfetti* confetti = engine::FindObjectOfType<WinConfetti>();
  ASSERT_NE(confetti, nullptr);
  RunFor(LevelTransition::kSeconds);
  EXPECT_FALSE(confetti->isPlaying());
  WinLevel();
  ASSERT_NE(Open<PopupWin>(), nullptr);
  EXPECT_TRUE(confetti->isPlaying());
  EXPECT_EQ(confetti->livePieces(), WinConfetti::kPieces);
  EXPECT_EQ(OpenPopups(), std::vector<std::string>{"PopupWin"});
  // It celebrates around the card and never covers the words it celebrates.
  engine::GameObject* title = engine->FindByPath("Canvas/PopupLayer/PopupWin/Panel/Title");
  ASSERT_NE(title, nullptr);
  float highest = -1e9f;
  for (int frame = 0; frame < WinConfetti::kSeconds * 60 + 6; ++frame) {
    if (confetti->isPlaying()) highest = std::max(highest, confetti->TopOfPieces());
    Step();
  }
  const auto corners = title->GetComponent<engine::RectTransform>()->GetWorldCorners();
  EXPECT_GT(highest, corners[0].y * 0.5f) << "the pieces fly up over the card";
  EXPECT_LT(highest, corners[0].y) << "a piece reached the title";
  EXPECT_FALSE(confetti->isPlaying());
  EXPECT_NE(Open<PopupWin>(), nullptr);
}

// The start button names the level the tap starts and breathes while it waits; the tap leaves
// it at its own size for the next showing.
TEST_F(FeelTest, TheStartButtonNamesTheLevelAndBreathes) {
  StartGame(engine::AdMode::None, {{UserDataManager::CurrentLevelKey, 11}});
  TapToStartPanel& panel = *LevelManager::Instance()->tapToStartPanel;
  EXPECT_EQ(panel.levelLabel->text(), "LEVEL 12");
  const Vector3 authored(1);  // the template's
  float largest = 0;
  for (int i = 0; i < 80; ++i) {
    Step();
    largest = std::max(largest, panel.button->transform().localScale().x);
  }
  EXPECT_GT(largest, authored.x * 1.04f);
  Tap(*panel.button);
  EXPECT_FALSE(panel.gameObject().activeSelf());
  EXPECT_EQ(panel.button->transform().localScale(), authored);
}

// A new level eases in from its build: the pod's camera glides into its place while the main
// camera, which aims the taps, stays put; the curtain is gone when it is over.
TEST_F(FeelTest, ANewLevelEasesInWhileTapsStayAimed) {
  StartGame(engine::AdMode::None);
  RunFor(LevelTransition::kSeconds);
  LevelManager::Instance()->CleanLevel();
  Step();
  Pod* pod = LevelCreator::Instance()->CurrentPod();
  ASSERT_NE(pod, nullptr);
  engine::Camera* main = engine::Camera::main();
  const Vector3 mainAt = main->transform().position();
  const Vector3 podCameraStart = pod->PodCamera()->transform().localPosition();
  auto* curtain = engine->FindByPath("Canvas/LevelTransition/Curtain", true);
  ASSERT_NE(curtain, nullptr);
  EXPECT_TRUE(curtain->activeSelf());
  RunFor(LevelTransition::kSeconds + 0.05f);
  const Vector3 podCameraEnd = pod->PodCamera()->transform().localPosition();
  EXPECT_GT(podCameraEnd.y - podCameraStart.y, 0.5f * LevelTransition::kGlide);
  EXPECT_EQ(main->transform().position(), mainAt);
  EXPECT_FALSE(curtain->activeSelf());
  EXPECT_TRUE(TapToStartShown());
}

}  // namespace
}  // namespace rewards_test
