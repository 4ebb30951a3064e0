/*
 * Drives particle systems through a test world frame by frame and checks how many particles live,
 * which playing state is reported and when the stop is announced. Most tests fill in the system's
 * modules in code, restart it and then advance time with Step for frames or RunFor for seconds;
 * the last one reads the same settings from scene JSON. The timings are chosen around two separate
 * moments, the end of emission and the death of the last particle, because a system counts as
 * playing until both have passed.
 */
#include <gtest/gtest.h>

#include "platform/Register.h"
#include "platform/Transform.h"
#include "platform/render/ParticleStopListener.h"
#include "platform/render/ParticleSystem.h"
#include "tests/render/RenderWorld.h"

using engine::ParticleStopAction;
using engine::ParticleSystem;

namespace {

// Counts stop reports the way a pooled burst effect hears them.
class StopCounter : public engine::Component, public engine::ParticleStopListener {
 public:
  void OnParticleSystemStopped() override { ++stops; }
  // Counting needs no work per frame; the reports arrive through the listener call alone.
  bool WantsFrameUpdates() const override { return false; }
  int stops = 0;
};

class ParticleSystemTest : public render_test::RenderWorld {
 protected:
  // A one-shot burst: 25 particles at once, living 0.5 s, over a 0.2 s duration.
  ParticleSystem& MakeBurst(engine::GameObject& o, ParticleStopAction action) {
    ParticleSystem& ps = o.AddComponent<ParticleSystem>();
    ps.main().duration = 0.2f;
    ps.main().loop = false;
    ps.main().startLifetime = 0.5f;
    ps.main().startSpeed = 2.0f;
    ps.main().stopAction = action;
    // With no steady rate the burst is the only source, which lets the tests compare exact counts.
    ps.emission().rateOverTime = 0;
    ps.emission().bursts = {engine::ParticleBurst{0, 25, 1, 0}};
    // A system added in code starts playing at once with its default settings. Stopping with true
    // clears what that run left behind, so that Play begins again from time zero with the values
    // set above.
    ps.Stop(true);
    ps.Play();
    return ps;
  }
};

TEST_F(ParticleSystemTest, BurstEmitsItsCountAndReportsTheStopExactlyOnce) {
  engine::GameObject& o = Make("Effect");
  StopCounter& listener = o.AddComponent<StopCounter>();
  ParticleSystem& ps = MakeBurst(o, ParticleStopAction::Callback);
  int raised = 0;
  // The stop is announced by two routes, the listener interface on the same object and this event,
  // and both are counted so that neither can repeat or go missing.
  ps.onStopped.AddListener(&listener, [&] { ++raised; });
  Step(1);
  EXPECT_EQ(ps.particleCount(), 25);
  EXPECT_TRUE(ps.isPlaying());
  // Just over 0.3 s have now passed: beyond the duration of 0.2 s but short of the lifetime of 0.5
  // s, so emission has ended while all 25 particles live on.
  RunFor(0.3f);
  EXPECT_FALSE(ps.isEmitting()) << "the duration is over";
  EXPECT_TRUE(ps.isPlaying()) << "particles are still alive";
  EXPECT_EQ(listener.stops, 0);
  // This brings the total to a little over 0.7 s, past the 0.5 s lifetime, so the last particle
  // has died and the stop is due.
  RunFor(0.4f);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_EQ(listener.stops, 1);
  EXPECT_EQ(raised, 1);
  RunFor(1.0f);
  EXPECT_EQ(listener.stops, 1) << "reported once, not every frame after";
  EXPECT_EQ(raised, 1);
}

TEST_F(ParticleSystemTest, StopActionsDisableOrDestroyTheObject) {
  engine::GameObject& disabled = Make("Disabled");
  MakeBurst(disabled, ParticleStopAction::Disable);
  engine::GameObject& destroyed = Make("Destroyed");
  MakeBurst(destroyed, ParticleStopAction::Destroy);
  engine::GameObject& kept = Make("Kept");
  StopCounter& keptListener = kept.AddComponent<StopCounter>();
  MakeBurst(kept, ParticleStopAction::None);
  // The weak handle must be taken before time runs, as it is the only way to ask about the object
  // afterwards; the plain reference dangles once the object is destroyed.
  const engine::Ref<engine::GameObject> gone(&destroyed);
  RunFor(1.0f);
  EXPECT_FALSE(disabled.activeSelf());
  EXPECT_FALSE(gone) << "destroyed at the end of its frame";
  EXPECT_TRUE(kept.activeSelf());
  EXPECT_EQ(keptListener.stops, 0) << "listeners hear only the Callback action";
}

TEST_F(ParticleSystemTest, APooledEffectPlaysAgainEachTimeItIsActivated) {
  engine::GameObject& o = Make("Effect");
  StopCounter& listener = o.AddComponent<StopCounter>();
  ParticleSystem& ps = MakeBurst(o, ParticleStopAction::Callback);
  ps.main().playOnAwake = true;
  for (int use = 1; use <= 3; ++use) {
    // One second outlasts the 0.5 s the particles live, so each round ends with exactly one more
    // report and the total equals the round number.
    RunFor(1.0f);
    EXPECT_EQ(listener.stops, use);
    o.SetActive(false);  // back to the pool
    o.SetActive(true);   // taken again: plays on activation
    EXPECT_TRUE(ps.isPlaying());
    ps.Play();  // and the effect's own Play does not start a second burst
    // A second burst would show up here as 50 particles.
    Step(1);
    EXPECT_EQ(ps.particleCount(), 25);
  }
}

TEST_F(ParticleSystemTest, LoopingSystemsKeepEmittingUntilStopped) {
  engine::GameObject& o = Make("Fountain");
  StopCounter& listener = o.AddComponent<StopCounter>();
  ParticleSystem& ps = o.AddComponent<ParticleSystem>();
  ps.main().duration = 0.5f;
  ps.main().loop = true;
  ps.main().startLifetime = 0.25f;
  ps.main().stopAction = ParticleStopAction::Callback;
  ps.emission().rateOverTime = 0;
  ps.emission().bursts = {engine::ParticleBurst{0, 10, 1, 0}};
  ps.Stop(true);
  ps.Play();
  int emittedBursts = 0;
  // 170 frames of 1/60 s make about 2.83 s, so bursts fall at 0, 0.5, 1, 1.5, 2 and 2.5 s, and the
  // one due at 3 s is never reached.
  for (int i = 0; i < 170; ++i) {
    const int before = ps.particleCount();
    Step(1);
    // A rise of exactly 10 marks a burst. This works because particles live 0.25 s, half a cycle,
    // so the previous burst is gone before the next one and no deaths hide the rise.
    if (ps.particleCount() - before == 10) ++emittedBursts;
  }
  EXPECT_EQ(emittedBursts, 6) << "one burst per 0.5 s cycle over 2.8 s";
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_EQ(listener.stops, 0);
  ps.Stop();
  RunFor(0.5f);
  EXPECT_EQ(listener.stops, 1);
  EXPECT_TRUE(ps.isStopped());
}

TEST_F(ParticleSystemTest, RateEmissionSpreadsOverTime) {
  ParticleSystem& ps = Make("Stream").AddComponent<ParticleSystem>();
  // A long lifetime keeps every particle alive for the whole second, so the count equals the
  // number emitted; the tolerance of one allows for rounding at frame ends.
  ps.main().startLifetime = 10.0f;
  ps.emission().rateOverTime = 60;
  RunFor(1.0f);
  EXPECT_NEAR(ps.particleCount(), 60, 1);
}

TEST_F(ParticleSystemTest, ParticlesFallFadeAndFollowTheShape) {
  engine::GameObject& o = Make("Puff");
  o.transform().SetPosition(engine::Vector3(5, 0, 0));
  ParticleSystem& ps = o.AddComponent<ParticleSystem>();
  // In world space the stored positions can be compared with the object's place directly, without
  // its matrix.
  ps.main().simulationSpace = engine::ParticleSimulationSpace::World;
  ps.main().startSpeed = 0.0f;
  ps.main().startLifetime = 2.0f;
  ps.main().gravityModifier = 1;
  ps.main().maxParticles = 40;
  ps.shape().type = engine::ParticleShapeType::Sphere;
  ps.shape().radius = 0.5f;
  ps.colorOverLifetime().enabled = true;
  // Clears the running system so that the particles counted below come from Emit alone.
  ps.Stop(true);
  ps.Emit(100);
  EXPECT_EQ(ps.particleCount(), 40) << "capped at maxParticles";
  for (const engine::Particle& p : ps.particles())
    EXPECT_LE(glm::distance(p.position, engine::Vector3(5, 0, 0)), 0.5f + 1e-5f);
  const float y0 = ps.particles()[0].position.y;
  ps.Simulate(1.0f);
  const engine::Particle& p = ps.particles()[0];
  EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
  // Smooth motion would fall only about 4.9 in a second. The bound of 9 fits a single step of one
  // second that updates the velocity first and then moves by it, 9.81 down.
  EXPECT_LT(p.position.y, y0 - 9);
  EXPECT_NEAR(ps.ColorOf(p).w, 0.5f, 1e-5f) << "half way through its life, half faded";
}

TEST_F(ParticleSystemTest, TheBurstScalesWithItsObject) {
  engine::GameObject& o = Make("Effect");
  o.transform().SetLocalScale(engine::Vector3(0.8f));
  ParticleSystem& ps = MakeBurst(o, ParticleStopAction::None);
  ps.main().startSize = 0.5f;
  ps.shape().type = engine::ParticleShapeType::Sphere;
  ps.shape().radius = 1;
  Step(1);
  EXPECT_NEAR(ps.drawScale(), 0.8f, 1e-6f);
  const engine::Matrix4 m = ps.simulationToWorld();
  for (const engine::Particle& p : ps.particles()) {
    // The farthest a particle can be is the radius of 1 plus one frame at speed 2, all scaled: 0.8
    // x (1 + 2/60), about 0.827.
    EXPECT_LE(glm::length(engine::Vector3(m * engine::Vector4(p.position, 1))),
              0.8f * (1 + 2.0f / 60) + 1e-4f);
  }
}

TEST_F(ParticleSystemTest, ReadsItsModulesFromData) {
  // The type must be registered before the scene is built, since the JSON refers to it by this
  // name.
  engine::RegisterType<StopCounter>("StopCounter");
  ASSERT_EQ(LoadError(R"({"objects": [{"name": "Burst", "components": [
      {"type": "StopCounter"},
      {"type": "ParticleSystem", "renderMode": "Sphere",
       "main": {"duration": 0.3, "loop": false, "startLifetime": [0.2, 0.4], "startSpeed": [1, 3],
                "startSize": 0.1, "startColor": "#ff8800", "stopAction": "Callback"},
       "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 12}]},
       "shape": {"type": "Sphere", "radius": 0.2},
       "colorOverLifetime": {"enabled": true, "end": [1, 1, 1, 0]}}]}]})"),
            "");
  engine::GameObject& o = engine->GetSceneByName("Inline1")->roots()[0]->gameObject();
  // Playing on awake depends on this call, so the component is inspected only after it.
  engine->Awaken(o);
  auto* ps = o.GetComponent<ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_TRUE(ps->isPlaying()) << "plays on awake by default";
  Step(1);
  EXPECT_EQ(ps->particleCount(), 12);
  // A pair in the data is a range from which each particle draws its own value, so every particle
  // is checked against both ends.
  for (const engine::Particle& p : ps->particles()) {
    EXPECT_GE(p.lifetime, 0.2f);
    EXPECT_LE(p.lifetime, 0.4f);
    const float speed = glm::length(p.velocity);
    EXPECT_GE(speed, 1.0f - 1e-4f);
    EXPECT_LE(speed, 3.0f + 1e-4f);
  }
  RunFor(1.0f);
  EXPECT_EQ(o.GetComponent<StopCounter>()->stops, 1);
}

}  // namespace
