/*
 * Plays the same eventful simulation twice from one seed and demands identical bytes at the end.
 * Run boots an engine with the seed, drives it for 300 steps and flattens the final poses into
 * floats. Random draws and physics steps must keep a fixed order, since either can alter the
 * poses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/Random.h"
#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::Vector3;

class Determinism : public PhysicsTest {
 protected:
  // A busy run: random drops and nudges, a shaking floor, a blast that removes balls.
  std::vector<float> Run(uint64_t seed) {
    engine::EngineOptions options = Defaults();
    options.seed = seed;
    Boot(options);
    // Physics goes into the engine that Boot has just set up, so this has to follow it.
    engine::InstallPhysics(*engine);
    Container(2.4f, 0.6f);
    engine::Transform& floor = engine->FindByPath("Floor")->transform();
    std::vector<engine::GameObject*> balls;
    for (int i = 0; i < 60; ++i) {
      const Vector3 p = engine::Random::InsideUnitSphere();
      // Starting heights climb by 0.05 per ball, and radii cycle through 0.08, 0.10, 0.12 and
      // 0.14.
      engine::GameObject& b =
          Ball("Ball", {p.x, 2.5f + 0.5f * i / 10.0f, 0}, 0.08f + 0.02f * (i % 4));
      Body(b).SetConstraints(engine::RigidbodyConstraints::FreezePositionZ |
                             engine::RigidbodyConstraints::FreezeRotationX |
                             engine::RigidbodyConstraints::FreezeRotationY);
      // Acts for one step: 1000 * 0.02 s adds 20 m/s downwards.
      Body(b).AddForce({0, -1000, 0}, engine::ForceMode::Acceleration);
      balls.push_back(&b);
    }
    for (int step = 0; step < 300; ++step) {
      if (step % 25 == 0) {
        Body(*balls[static_cast<size_t>(engine::Random::Range(0, 60))])
            .AddForce(engine::Random::OnUnitSphere() * 50.0f);
      }
      // For 25 steps the floor swings within 0.2 of the centre, then stays where the last one left
      // it.
      if (step >= 150 && step < 175) {
        floor.SetPosition({0.2f * std::sin(static_cast<float>(step)), -0.1f, 0});
      }
      if (step == 200) {
        engine::GameObject& blast = Make("Blast");
        blast.transform().SetPosition({0, 0.3f, 0});
        blast.AddComponent<engine::SphereCollider>().SetIsTrigger(true);
        blast.AddComponent<Recorder>();
      }
      Steps(1);
    }
    std::vector<float> out;
    for (auto* b : balls) {
      const Vector3 p = b->transform().position();
      const engine::Quaternion q = b->transform().rotation();
      // Seven floats per ball, 420 in all.
      out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
  }
};

TEST_F(Determinism, SameSeedGivesBitIdenticalPoses) {
  const std::vector<float> first = Run(11);
  const std::vector<float> second = Run(11);
  // Sizes must match first, because memcmp reads the first run's length from both buffers.
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
  // The run is not trivially still: another seed ends elsewhere.
  EXPECT_NE(Run(12), first);
}

}  // namespace
}  // namespace physics_test
