// One fixed step of a box of balls, stepped through the engine and by a bare Bullet world with
// the same bodies and settings, so the engine's own cost shows as a ratio. Three states, each
// on a fresh scene per repetition, engine and Bullet built and timed in turn:
//   settled  the balls rested for eight seconds first: most of them sleep;
//   dropped  the first second after the balls are let go in the air: nothing can sleep yet;
//   awake    the settled heap with every ball woken before every step.
// A repetition times a window of steps one by one and keeps the median step; the table shows the
// median over the repetitions of each side, and the median of the repetitions' ratios.
//
//   PhysicsBench [COUNT...]      (default 50 300 800 balls; BENCH_REPS sets the repetitions)
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/SphereContactAlgorithm.h"

#include "BenchSetup.h"
#include "BenchStats.h"

namespace {

using engine::Vector3;

constexpr float kRadius = 0.1f;
constexpr float kInner = 2.0f;  // the box's inside, in x and z
constexpr int kSettleSteps = 400;
constexpr int kWindow = 50;          // steps timed per repetition
constexpr float kDropHeight = 1.0f;  // of the lowest layer's bottom when dropped
constexpr float kDt = engine::Time::fixedDeltaTime();

enum class State { Settled, Dropped, Awake };
const char* Name(State s) {
  switch (s) {
    case State::Settled:
      return "settled";
    case State::Dropped:
      return "dropped";
    case State::Awake:
      return "awake";
  }
  return "?";
}

struct Wall {
  Vector3 center;
  Vector3 size;
};

struct Layout {
  std::vector<Wall> walls;
  std::vector<Vector3> balls;
};

// Balls in layers of ten by ten, a little jittered so they do not stack in perfect columns.
Layout MakeLayout(int count, float base) {
  Layout l;
  const float t = 0.2f, h = 4.0f;
  l.walls = {{{0, -t / 2, 0}, {kInner + 2 * t, t, kInner + 2 * t}},
             {{-(kInner + t) / 2, h / 2, 0}, {t, h, kInner + 2 * t}},
             {{(kInner + t) / 2, h / 2, 0}, {t, h, kInner + 2 * t}},
             {{0, h / 2, (kInner + t) / 2}, {kInner, h, t}},
             {{0, h / 2, -(kInner + t) / 2}, {kInner, h, t}}};
  uint32_t seed = 12345;
  auto jitter = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (static_cast<float>(seed >> 8) / static_cast<float>(1 << 24) - 0.5f) * 0.02f;
  };
  for (int i = 0; i < count; ++i) {
    const int layer = i / 100, row = (i / 10) % 10, column = i % 10;
    l.balls.push_back({-0.9f + 0.2f * column + jitter(), base + kRadius + 0.21f * layer + 0.01f,
                       -0.9f + 0.2f * row + jitter()});
  }
  return l;
}

// ---- through the engine ----------------------------------------------------------------------

struct EngineScene {
  EngineScene(int count, State state) {
    e = std::make_unique<engine::Engine>(bench::QuietOptions());
    engine::InstallPhysics(*e);
    const Layout l = MakeLayout(count, state == State::Dropped ? kDropHeight : 0);
    for (const Wall& w : l.walls) {
      engine::GameObject& o = e->CreateObject("Wall");
      o.transform().SetPosition(w.center);
      o.AddComponent<engine::BoxCollider>().SetSize(w.size);
    }
    for (const Vector3& p : l.balls) {
      engine::GameObject& o = e->CreateObject("Ball");
      o.transform().SetPosition(p);
      o.AddComponent<engine::SphereCollider>().SetRadius(kRadius);
      bodies.push_back(&o.AddComponent<engine::Rigidbody>());
    }
    e->Frame(kDt);  // builds the bodies
    if (state != State::Dropped)
      for (int i = 0; i < kSettleSteps; ++i) e->Frame(kDt);
  }
  void WakeAll() {
    for (auto* b : bodies) b->WakeUp();
  }
  void Step() { e->Frame(kDt); }
  int Awake() const {
    int n = 0;
    for (auto* b : bodies) n += !b->IsSleeping();
    return n;
  }
  std::unique_ptr<engine::Engine> e;
  std::vector<engine::Rigidbody*> bodies;
};

// ---- Bullet alone ----------------------------------------------------------------------------

struct BulletScene {
  BulletScene(int count, State state) {
    dispatcher = std::make_unique<btCollisionDispatcher>(&config);
    // The engine's Bullet settings, so the difference is the engine's own work: lasting
    // sphere contacts, bounds refreshed only for awake bodies.
    dispatcher->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                            &sphereContacts);
    world =
        std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &config);
    world->setGravity(btVector3(0, -9.81f, 0));
    world->setForceUpdateAllAabbs(false);
    const Layout l = MakeLayout(count, state == State::Dropped ? kDropHeight : 0);
    const float friction = std::sqrt(0.6f);
    for (const Wall& w : l.walls) {
      shapes.push_back(
          std::make_unique<btBoxShape>(btVector3(w.size.x / 2, w.size.y / 2, w.size.z / 2)));
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes.back().get());
      info.m_startWorldTransform.setOrigin(btVector3(w.center.x, w.center.y, w.center.z));
      info.m_friction = friction;
      bodies.push_back(std::make_unique<btRigidBody>(info));
      world->addRigidBody(bodies.back().get());
    }
    sphere = std::make_unique<btSphereShape>(kRadius);
    btVector3 inertia;
    sphere->calculateLocalInertia(1, inertia);
    // Angular drag 0.05 as the engine converts it for Bullet at the fixed step.
    const float angularDamping = 1.0f - std::pow(1.0f + 0.05f * kDt, -1.0f / kDt);
    for (const Vector3& p : l.balls) {
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, sphere.get(), inertia);
      info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
      info.m_friction = friction;
      info.m_angularDamping = angularDamping;
      info.m_linearSleepingThreshold = 0.1f;
      info.m_angularSleepingThreshold = 0.2f;
      auto body = std::make_unique<btRigidBody>(info);
      body->setFlags(0);
      body->setCcdMotionThreshold(0.5f * kRadius);
      body->setCcdSweptSphereRadius(0.9f * kRadius);
      world->addRigidBody(body.get());
      balls.push_back(body.get());
      bodies.push_back(std::move(body));
    }
    if (state != State::Dropped)
      for (int i = 0; i < kSettleSteps; ++i) world->stepSimulation(kDt, 0, kDt);
  }
  void WakeAll() {
    for (auto* b : balls) b->activate(true);
  }
  void Step() { world->stepSimulation(kDt, 0, kDt); }
  ~BulletScene() {
    for (auto& b : bodies) world->removeRigidBody(b.get());
  }
  int Awake() const {
    int n = 0;
    for (auto* b : balls) n += b->isActive();
    return n;
  }
  engine::physics_detail::SphereContactAlgorithm::CreateFunc sphereContacts;
  btDefaultCollisionConfiguration config;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::unique_ptr<btSphereShape> sphere;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<btRigidBody*> balls;
};

// The median step of a window on a fresh scene, in microseconds; `awake` gets the balls awake at
// the end of it.
template <class Scene>
double TimeWindow(int count, State state, int& awake) {
  Scene scene(count, state);
  std::vector<double> steps;
  steps.reserve(kWindow);
  for (int i = 0; i < kWindow; ++i) {
    if (state == State::Awake) scene.WakeAll();
    const double start = bench::NowSeconds();
    scene.Step();
    steps.push_back((bench::NowSeconds() - start) * 1e6);
  }
  awake = scene.Awake();
  return bench::Median(steps);
}

struct Result {
  double engineUs = 0;
  double bulletUs = 0;
  double ratio = 0;
  int engineAwake = 0;
  int bulletAwake = 0;
};

Result Measure(int count, State state, int repetitions) {
  std::vector<double> engineUs, bulletUs, ratios;
  Result r;
  for (int rep = 0; rep < repetitions; ++rep) {
    // Turn about, so that neither side always runs on a warmer cache or a quieter moment.
    double e = 0, b = 0;
    if (rep % 2 == 0) {
      e = TimeWindow<EngineScene>(count, state, r.engineAwake);
      b = TimeWindow<BulletScene>(count, state, r.bulletAwake);
    } else {
      b = TimeWindow<BulletScene>(count, state, r.bulletAwake);
      e = TimeWindow<EngineScene>(count, state, r.engineAwake);
    }
    engineUs.push_back(e);
    bulletUs.push_back(b);
    ratios.push_back(e / b);
  }
  r.engineUs = bench::Median(engineUs);
  r.bulletUs = bench::Median(bulletUs);
  r.ratio = bench::Median(ratios);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<std::vector<int>> parsed = bench::BallCounts(argc, argv, {50, 300, 800});
  if (!parsed) return 2;
  const std::vector<int>& counts = *parsed;
  const int repetitions = bench::Repetitions(9);
  std::printf("fixed step of %g s, median of %d repetitions of %d steps, fresh scenes\n", kDt,
              repetitions, kWindow);
  std::printf("%-8s %6s %12s %12s %8s %13s\n", "state", "balls", "engine (us)", "bullet (us)",
              "ratio", "awake (e/b)");
  std::string figures;
  double worstAwake = 0;
  for (State state : {State::Settled, State::Dropped, State::Awake}) {
    for (int count : counts) {
      const Result r = Measure(count, state, repetitions);
      figures += "figure physics." + std::string(Name(state)) + "." + std::to_string(count) +
                 ".ratio " + std::to_string(r.ratio) + "\n";
      if (state == State::Awake) worstAwake = std::max(worstAwake, r.ratio);
      std::printf("%-8s %6d %12.1f %12.1f %8.3f %6d/%-6d\n", Name(state), count, r.engineUs,
                  r.bulletUs, r.ratio, r.engineAwake, r.bulletAwake);
      std::fflush(stdout);
    }
  }
  std::printf("%sfigure physics.awake.worst_ratio %.3f\n", figures.c_str(), worstAwake);
  return 0;
}
