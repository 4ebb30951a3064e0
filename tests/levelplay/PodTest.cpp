#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "levelplay/Ball.h"
#include "levelplay/BoomCam.h"
#include "levelplay/Events.h"
#include "levelplay/MapObject.h"
#include "levelplay/Pod.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "tests/levelplay/PlayWorld.h"

namespace play_test {
namespace {

using engine::Vector3;

class PodTest : public PlayWorld {
 protected:
  void SetUp() override {
    PlayWorld::SetUp();
    BuildScene();
  }

  Pod& MakeAndInit(const std::string& name) {
    Pod& pod = *MakePod(name).GetComponent<Pod>();
    pod.Init();
    pod.OnFinishMove = [this] { ++moved; };
    return pod;
  }

  static engine::Camera& BoomCamera() {
    return *engine::FindObjectOfType<BoomCam>()->GetComponent<engine::Camera>();
  }

  int moved = 0;
};

// The scene's cameras take the pod's placement and its authored view; the pod's own camera
// starts wide.
TEST_F(PodTest, InitPlacesTheCamerasAndWidensItsOwn) {
  Pod& pod = MakeAndInit("pods/Shelves");
  const engine::Camera& own = *pod.PodCamera();
  EXPECT_FLOAT_EQ(own.fieldOfView(), 100);
  EXPECT_FLOAT_EQ(pod.DefaultFov(), 59);
  for (engine::Camera* camera : {engine::Camera::main(), &BoomCamera()}) {
    EXPECT_EQ(camera->transform().position(), own.transform().position());
    EXPECT_EQ(camera->transform().rotation(), own.transform().rotation());
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 59);
  }
}

// At tap-to-start the pod's camera eases in from 100 degrees to its authored view in 0.8
// seconds and then says so, once; a second tap zooms again from 100.
TEST_F(PodTest, TapToStartZoomsTheCameraIn) {
  Pod& pod = MakeAndInit("pods/Cup");
  const engine::Camera& own = *pod.PodCamera();
  Events::OnTapToStartAction();
  RunFor(0.4f);
  // Sine ease-out: halfway in time is sin(45 degrees) of the way in angle.
  const float authored = pod.DefaultFov();
  EXPECT_NEAR(own.fieldOfView(), 100 - (100 - authored) * std::sin(3.14159265f / 4), 1.0f);
  EXPECT_EQ(moved, 0);
  RunFor(0.45f);
  EXPECT_FLOAT_EQ(own.fieldOfView(), authored);
  EXPECT_EQ(moved, 1);

  Events::OnTapToStartAction();
  Step();
  EXPECT_GT(own.fieldOfView(), 95);
  RunFor(0.9f);
  EXPECT_FLOAT_EQ(own.fieldOfView(), authored);
  EXPECT_EQ(moved, 2);
}

// A pod handed back no longer listens: only the current pod zooms.
TEST_F(PodTest, AHandedBackPodNoLongerZooms) {
  Pod& old = MakeAndInit("pods/Cup");
  old.Deactivate();
  Pod& current = MakeAndInit("pods/Tube");
  Events::OnTapToStartAction();
  RunFor(1);
  EXPECT_FLOAT_EQ(old.PodCamera()->fieldOfView(), 100);
  EXPECT_FLOAT_EQ(current.PodCamera()->fieldOfView(), current.DefaultFov());
  EXPECT_EQ(moved, 1);
}

// The pods the game ships, read from the data folder: a pod added there is tested with them.
std::vector<std::string> ShippedPods() {
  std::vector<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(POD_TEST_DATA_DIR) + "/templates/pods")) {
    if (entry.path().extension() == ".json")
      names.push_back("pods/" + entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The height of the pod's lower rim: where the lower of its rim trims (the objects named Rim...)
// sits once the pod stands in the scene, tilted or not.
float LowestRim(const Pod& pod) {
  float rim = 1e9f;
  for (const engine::Transform* t : pod.gameObject().GetComponentsInChildren<engine::Transform>()) {
    if (t->name().rfind("Rim", 0) == 0) rim = std::min(rim, t->position().y);
  }
  return rim;
}

class EveryPodTest : public PodTest, public ::testing::WithParamInterface<std::string> {};

// Every pod holds what is dropped into it: balls of every size fall from its spawn point and
// settle inside, below its rim; none falls out.
TEST_P(EveryPodTest, HoldsItsBalls) {
  Pod& pod = MakeAndInit(GetParam());
  ASSERT_NE(pod.spawnPoint, nullptr);
  const float rim = LowestRim(pod);
  ASSERT_LT(rim, 1e9f) << "the pod has no rim trims (objects named Rim...)";
  StartLevel({Item("balls/Ball0", 3), Item("balls/Ball1", 2), Item("balls/Ball2", 2),
              Item("balls/Ball3", 1)});
  const auto spawners = Spawners();
  for (size_t round = 0; round < 3; ++round) {
    for (BallSpawner* spawner : spawners) {
      spawner->SpawnBall(true);
      RunFor(0.35f);
    }
  }
  RunFor(4);
  int left = 0;
  for (size_t i = 0; i < spawners.size(); ++i) left += Count(static_cast<int>(i));
  EXPECT_EQ(left, 0) << "a ball fell out";
  for (Ball* ball : Balls(true)) {
    const Vector3 p = ball->GetPosition();
    EXPECT_LE(p.y + ball->GetRadius(), rim + 0.05f) << ball->Key << " at " << p.x << ", " << p.y;
    EXPECT_GT(p.y, -0.3f) << ball->Key << " sank through the floor";
    EXPECT_LT(glm::length(ball->physicsBody()->velocity()), 0.5f) << ball->Key << " still moving";
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryPodTest, ::testing::ValuesIn(ShippedPods()),
                         [](const auto& info) {
                           return info.param.substr(info.param.find('/') + 1);
                         });

// The pool demonstration's piece lands in the balls' plane whatever z it is given, moves in
// that plane only, and kicks off once on its first contact.
TEST_F(PodTest, AMapObjectDropsIntoThePlaneAndKicksOnce) {
  engine::Log::SetLevel(engine::LogLevel::Debug);  // a piece's life is traced at the debug level
  engine::GameObject& o = Make("Piece");
  o.transform().SetLocalScale(Vector3(0.8f));
  o.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
  auto& body = o.AddComponent<engine::Rigidbody>();
  body.SetUseGravity(false);
  auto& piece = o.AddComponent<ZintGames::Examples::MapObject>();
  for (float z : {7.0f, -3.0f, 0.0f}) {
    piece.SetPosition({1, 2, z});
    const Vector3 p = o.transform().position();
    EXPECT_FLOAT_EQ(p.z, 0.5f * 0.8f - 0.55f);
    EXPECT_LE(glm::distance(Vector3(p.x, p.y, 0), Vector3(1, 2, 0)), 0.4f + 1e-5f);
  }
  EXPECT_EQ(body.constraints(), engine::RigidbodyConstraints::FreezePositionZ |
                                    engine::RigidbodyConstraints::FreezeRotationX |
                                    engine::RigidbodyConstraints::FreezeRotationY);
  piece.Activate();
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Debug, "Init"));
  engine::Collision contact;
  piece.OnCollisionEnter(contact);
  EXPECT_TRUE(piece.IsCollision());
  piece.Deactivate();
  EXPECT_TRUE(piece.IsCollision()) << "kept for good: a reused piece does not kick again";
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Debug, "CleanUp"));
}

}  // namespace
}  // namespace play_test
