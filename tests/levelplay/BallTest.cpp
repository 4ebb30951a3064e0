#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/EffectPooler.h"
#include "levelplay/Ball.h"
#include "levelplay/BallSpawner.h"
#include "levelplay/Events.h"
#include "levelplay/ExplosionEffect.h"
#include "market/BallType.h"
#include "market/MarketManager.h"
#include "platform/Log.h"
#include "platform/input/TouchSelectable.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "tests/levelplay/PlayWorld.h"

namespace play_test {
namespace {

using engine::Vector3;

class BallTest : public PlayWorld {
 protected:
  void SetUp() override {
    PlayWorld::SetUp();
    // A ball's "CleanUp" is a debug trace; the tests count it.
    engine::Log::SetLevel(engine::LogLevel::Debug);
    BuildScene();
  }

  // Drops one ball of the level's only kind and runs until it has left play (or `seconds`).
  Ball* DropAndWaitForTheFloor(float seconds = 4) {
    const auto before = Balls(true);
    Spawners().front()->SpawnBall(true);
    Ball* dropped = nullptr;
    for (Ball* ball : Balls(true)) {
      if (std::find(before.begin(), before.end(), ball) == before.end()) dropped = ball;
    }
    if (!dropped) return nullptr;
    const double end = engine->time() + seconds;
    while (dropped->gameObject().activeSelf() && engine->time() < end) Step();
    return dropped;
  }

  std::vector<ExplosionEffect*> ActiveBursts() const {
    std::vector<ExplosionEffect*> out;
    for (const auto& copy : EffectPooler::Instance()->PoolableObjects) {
      auto* effect = dynamic_cast<ExplosionEffect*>(copy.Get());
      if (effect && effect->gameObject().activeSelf()) out.push_back(effect);
    }
    return out;
  }

  static int CleanUps() {
    int n = 0;
    for (const auto& e : engine::Log::Entries()) n += e.message == "CleanUp";
    return n;
  }
};

// A ball that reaches the floor gives exactly one count back, bursts once in its own colour at a
// size that follows its own, and can no longer be tapped; touching other things on the way down
// changes none of that.
TEST_F(BallTest, TheFloorGivesBackExactlyOneCountAndBursts) {
  struct Case {
    const char* name;
    float ballScale;  // 0: the template's
    bool shelf;       // a slanted shelf on the way down: the ball touches it first
  };
  const Case cases[] = {{"straight down", 0, false},
                        {"off a slanted shelf", 0, true},
                        {"a ball of scale 2", 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != cases) {
      spawnPoint = nullptr;
      SetUp();  // a fresh world for each case
    }
    if (c.shelf) Box("Shelf", {0, 1.2f, 0}, {3, 0.2f, 2}, -30);
    StartLevel({Item("balls/Ball2", 3)}, {0, 3, 0});
    if (c.ballScale > 0) {
      for (Ball* ball : Balls(false)) ball->transform().SetLocalScale(Vector3(c.ballScale));
    }
    const int start = Count(0);
    Ball* ball = DropAndWaitForTheFloor();
    ASSERT_NE(ball, nullptr);
    ASSERT_FALSE(ball->gameObject().activeSelf()) << "the ball never reached the floor";
    EXPECT_EQ(Count(0), start) << "one drop, one return";
    EXPECT_EQ(LabelOf(*Spawners().front()), std::to_string(start));
    EXPECT_EQ(ball->IsCollision(), false) << "handed back: its next life nudges again";

    const auto bursts = ActiveBursts();
    ASSERT_EQ(bursts.size(), 1u);
    const float expected = 0.4f * ball->transform().localScale().x;
    EXPECT_NEAR(bursts[0]->transform().localScale().x, expected, 1e-5);
    EXPECT_NEAR(bursts[0]->transform().position().y, ball->GetPosition().y, 1e-4);
    const engine::Color colour = ball->MeshRendererBallObject()->material()->color();
    for (const auto& system : bursts[0]->_particleSystems) {
      EXPECT_EQ(system->main().startColor, colour);
    }
    EXPECT_TRUE(bursts[0]->main->isPlaying());

    // Later frames neither return it again nor burst again; the burst goes back by itself.
    RunFor(2.5f);
    EXPECT_EQ(Count(0), start);
    EXPECT_TRUE(ActiveBursts().empty()) << "the burst went back to the effect pool";
    Step();  // the selection component goes at the end of the frame it was dropped in
    EXPECT_EQ(ball->GetComponent<engine::TouchSelectable>(), nullptr);
  }
}

// The first contact of a life gives one nudge of 50 in a random direction; later contacts and
// contacts with the floor give none, and a ball handed back nudges again in its next life.
TEST_F(BallTest, TheFirstContactNudgesOncePerLife) {
  StartLevel({Item("balls/Ball1", 2)});
  Ball& ball = *Balls(false).front();
  engine::Rigidbody& body = *ball.physicsBody();
  engine::GameObject& floor = *engine::GameObject::FindWithTag("Floor");
  engine::GameObject& wall = Box("Wall", {-40, 40, 0}, {1, 1, 1});

  auto contactWith = [&](engine::GameObject& other) {
    engine::Collision collision;
    collision.collider = other.GetComponent<engine::Collider>();
    collision.gameObject = &other;
    ball.OnCollisionEnter(collision);
  };
  // Speed gained in one fixed step from whatever nudges are pending, away from everything.
  auto nudgeSpeed = [&] {
    body.SetVelocity(Vector3(0));
    body.SetAngularVelocity(Vector3(0));
    Step(1, 0.02f);
    return glm::length(body.velocity());
  };
  auto newLife = [&] {
    ball.transform().SetPosition({40, 40, 0});
    ball.Activate();
    body.SetUseGravity(false);
    body.SetConstraints(engine::RigidbodyConstraints::None);  // the nudge's z counts too
    Step(1, 0.02f);                                           // the drop's own downward push
  };

  newLife();
  contactWith(floor);
  EXPECT_FALSE(ball.IsCollision());
  EXPECT_NEAR(nudgeSpeed(), 0, 1e-4) << "the floor does not nudge";
  contactWith(wall);
  contactWith(wall);
  contactWith(wall);
  EXPECT_TRUE(ball.IsCollision());
  EXPECT_NEAR(nudgeSpeed(), 50.0f / body.mass() * 0.02f, 0.01f) << "exactly one nudge";
  contactWith(wall);
  EXPECT_NEAR(nudgeSpeed(), 0, 1e-4);

  ball.Deactivate();
  EXPECT_FALSE(ball.IsCollision());
  newLife();
  contactWith(wall);
  EXPECT_NEAR(nudgeSpeed(), 50.0f / body.mass() * 0.02f, 0.01f) << "a new life, a new nudge";
}

// Entering play: the ball is announced, becomes tappable, and is pushed straight down hard;
// handed back it stands still and free again.
TEST_F(BallTest, EnteringPlayAndHandingBack) {
  StartLevel({Item("balls/Ball3", 1)}, {30, 20, 0});
  BallSpawner& spawner = *Spawners().front();
  spawner.SpawnBall(true);
  ASSERT_EQ(ActiveBalls(), 1);
  Ball& ball = *Balls(true).front();
  EXPECT_EQ(Level().ActiveBallList().size(), 1u);
  EXPECT_NE(ball.Selectable(), nullptr);
  EXPECT_EQ(ball.GetComponent<engine::TouchSelectable>(), ball.Selectable());
  EXPECT_EQ(ball.physicsBody()->constraints(), engine::RigidbodyConstraints::FreezePositionZ |
                                                   engine::RigidbodyConstraints::FreezeRotationX |
                                                   engine::RigidbodyConstraints::FreezeRotationY);
  Step(1, 0.02f);
  EXPECT_NEAR(ball.physicsBody()->velocity().y, -1000 * 0.02f - 9.81f * 0.02f, 0.5f);

  ball.Deactivate();
  EXPECT_EQ(ball.physicsBody()->velocity(), Vector3(0));
  EXPECT_EQ(ball.physicsBody()->constraints(), engine::RigidbodyConstraints::None);
  EXPECT_EQ(Level().ActiveBallList().size(), 1u) << "the controller keeps listing it";
}

// A restart hands back the balls in play and only those: a ball that already went back by the
// floor is not handed back twice.
TEST_F(BallTest, ARestartHandsBackOnlyTheBallsInPlay) {
  MakePod("pods/Cup");
  StartLevel({Item("balls/Ball1", 3)});
  BallSpawner& spawner = *Spawners().front();
  spawner.SpawnBall(true);
  Ball* inPod = Balls(true).front();
  spawnPoint->SetPosition({6, 3, 0});  // beside the pod: the next one falls to the floor
  Ball* fallen = DropAndWaitForTheFloor();
  ASSERT_NE(fallen, nullptr);
  ASSERT_FALSE(fallen->gameObject().activeSelf());
  ASSERT_TRUE(inPod->gameObject().activeSelf());
  const int before = CleanUps();
  Level().Restart();
  EXPECT_EQ(CleanUps(), before + 1);
  EXPECT_FALSE(inPod->gameObject().activeSelf());
  EXPECT_EQ(inPod->GetComponent<engine::TouchSelectable>(), nullptr) << "removed at once";
  EXPECT_EQ(Count(0), 3);
}

// After the win check no ball can be tapped; the balls stop listening for it once done.
TEST_F(BallTest, RemoveSelectableEndsTapping) {
  MakePod("pods/Cup");
  StartLevel({Item("balls/Ball0", 2)});
  Spawners().front()->SpawnBall(true);
  Spawners().front()->SpawnBall(true);
  const size_t listeners = Events::RemoveSelectable.count();
  Events::OnRemoveSelectable();
  for (Ball* ball : Balls(true)) {
    EXPECT_EQ(ball->Selectable(), nullptr);
    EXPECT_EQ(ball->GetComponent<engine::TouchSelectable>(), nullptr);
  }
  EXPECT_EQ(Events::RemoveSelectable.count(), listeners - 2);
}

// The skin in use dresses a ball once, on its first use; a skin change re-dresses it without
// touching its solid part.
TEST_F(BallTest, SkinIsAppliedOnFirstUseAndBySetSkinData) {
  auto skin = [](const char* mesh, engine::Color colour, bool solid) {
    auto type = std::make_shared<BallType>();
    for (int i = 0; i < 4; ++i) {
      auto material = std::make_shared<engine::Material>();
      material->SetColor(colour);
      type->SkinDatas.push_back({engine::MeshLibrary::Get(mesh), material});
    }
    type->isColor = false;
    type->isSolid = solid;
    return type;
  };
  auto first = skin("box", {1, 0, 0, 1}, true);
  auto second = skin("cylinder", {0, 0, 1, 1}, false);
  auto& market = Make("Market").AddComponent<MarketManager>();
  market.ballTypes.Add(first);

  MakePod("pods/Cup");
  StartLevel({Item("balls/Ball2", 2)});
  Spawners().front()->SpawnBall(true);
  Ball& ball = *Balls(true).front();
  engine::GameObject& solid = ball.ballObject->transform().GetChild(0).gameObject();
  EXPECT_EQ(ball.MeshFilterBallObject()->sharedMesh(), first->SkinDatas[2].mesh);
  EXPECT_EQ(ball.MeshRendererBallObject()->sharedMaterial(), first->SkinDatas[2].material);
  EXPECT_TRUE(solid.activeSelf());

  ball.SetSkinData(second->SkinDatas);
  EXPECT_EQ(ball.MeshFilterBallObject()->sharedMesh(), second->SkinDatas[2].mesh);
  EXPECT_EQ(ball.MeshRendererBallObject()->sharedMaterial(), second->SkinDatas[2].material);
  EXPECT_TRUE(solid.activeSelf()) << "SetSkinData leaves the solid part alone";

  // Reused within the level, it keeps what it wears.
  Level().Restart();
  Spawners().front()->SpawnBall(true);
  EXPECT_EQ(ball.MeshRendererBallObject()->sharedMaterial(), second->SkinDatas[2].material);
}

}  // namespace
}  // namespace play_test
