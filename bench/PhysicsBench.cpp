// One fixed step of a box of resting balls, stepped through the engine and by a bare Bullet
// world with the same bodies and settings, so the engine's overhead shows as a ratio. Both
// scenes settle for six seconds first; the "awake" column counts balls not yet asleep.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/SphereContactAlgorithm.h"

namespace {

using engine::Vector3;

constexpr float kRadius = 0.1f;
constexpr float kInner = 2.0f;  // the box's inside, in x and z
constexpr int kSettleSteps = 300;
constexpr float kDt = engine::Time::fixedDeltaTime();

struct Wall {
  Vector3 center;
  Vector3 size;
};

struct Layout {
  std::vector<Wall> walls;
  std::vector<Vector3> balls;
};

// Balls in layers of ten by ten, a little jittered so they do not stack in perfect columns.
Layout MakeLayout(int count) {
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
    l.balls.push_back({-0.9f + 0.2f * column + jitter(), kRadius + 0.21f * layer + 0.01f,
                       -0.9f + 0.2f * row + jitter()});
  }
  return l;
}

// ---- through the engine ----------------------------------------------------------------------

struct EngineScene {
  explicit EngineScene(int count) {
    engine::Log::SetEcho(false);
    engine::EngineOptions options;
    options.dataDir = POD_DATA_DIR;
    e = std::make_unique<engine::Engine>(options);
    engine::InstallPhysics(*e);
    const Layout l = MakeLayout(count);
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
    for (int i = 0; i < kSettleSteps; ++i) e->Frame(kDt);
  }
  int Awake() const {
    int n = 0;
    for (auto* b : bodies) n += !b->IsSleeping();
    return n;
  }
  std::unique_ptr<engine::Engine> e;
  std::vector<engine::Rigidbody*> bodies;
};

void BM_EngineStep(benchmark::State& state) {
  // One engine at a time; a scene is kept while its ball count is measured.
  static std::unique_ptr<EngineScene> scene;
  static int sceneCount = -1;
  const int count = static_cast<int>(state.range(0));
  if (sceneCount != count) {
    scene.reset();
    scene = std::make_unique<EngineScene>(count);
    sceneCount = count;
  }
  for (auto _ : state) scene->e->Frame(kDt);
  state.counters["balls"] = count;
  state.counters["awake"] = scene->Awake();
}

// ---- Bullet alone ----------------------------------------------------------------------------

struct BulletScene {
  explicit BulletScene(int count) {
    dispatcher = std::make_unique<btCollisionDispatcher>(&config);
    // The engine's Bullet settings, so the difference is the engine's own work: lasting
    // sphere contacts, bounds refreshed only for awake bodies.
    dispatcher->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                            &sphereContacts);
    world =
        std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &config);
    world->setGravity(btVector3(0, -9.81f, 0));
    world->setForceUpdateAllAabbs(false);
    const Layout l = MakeLayout(count);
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
    for (int i = 0; i < kSettleSteps; ++i) world->stepSimulation(kDt, 0, kDt);
  }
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

void BM_BulletStep(benchmark::State& state) {
  static std::map<int, std::unique_ptr<BulletScene>> scenes;
  const int count = static_cast<int>(state.range(0));
  auto& scene = scenes[count];
  if (!scene) scene = std::make_unique<BulletScene>(count);
  for (auto _ : state) scene->world->stepSimulation(kDt, 0, kDt);
  state.counters["balls"] = count;
  state.counters["awake"] = scene->Awake();
}

BENCHMARK(BM_EngineStep)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletStep)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Unit(benchmark::kMicrosecond);

// Prints the usual table, then the engine's time over Bullet's for each ball count.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      const int count = std::atoi(r.run_name.args.c_str());
      const double us = r.GetAdjustedRealTime();
      if (r.run_name.function_name == "BM_EngineStep") engine_[count] = us;
      if (r.run_name.function_name == "BM_BulletStep") bullet_[count] = us;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%8s %14s %14s %8s\n", "balls", "engine (us)", "bullet (us)", "ratio");
    for (const auto& [count, us] : engine_) {
      auto it = bullet_.find(count);
      if (it == bullet_.end()) continue;
      std::printf("%8d %14.2f %14.2f %8.2f\n", count, us, it->second, us / it->second);
    }
  }

 private:
  std::map<int, double> engine_;
  std::map<int, double> bullet_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(isatty(fileno(stdout)) ? RatioReporter::OO_ColorTabular
                                                : RatioReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
