// The same heap of balls on other physics engines, side by side with ours: a Cup as wide as the
// count needs (3 m inside for 60 balls, widened in proportion beyond), the smallest ball of the
// game (radius 0.18, mass 1, its drag and materials), kept to the plane z = 0 and turning about z
// only as the game keeps them, let go at once from a loose grid above the floor, stepped at 0.02 s.
// This program runs our engine and Bullet used directly (as it ships: its own sphere contacts and
// sleeping rule); bench/peers/run.mjs runs the same scene, read from the file this program writes,
// on ammo.js, Rapier and Jolt (WebAssembly builds from npm), and scripts/bench --peers prints them
// all in one table. Each peer keeps its own sleeping rule and solver settings as it ships them.
// Per engine and count, the median over the repetitions of:
//   settle  the median step of the first 3 s (the balls fall, land and pile up; all awake);
//   sleep   game seconds until every ball sleeps (60 at most);
//   rest    the median of 200 steps once they do (or after 60 s);
//   top     the heap's top then, metres (the same heap on every engine, within a ball or two).
//
//   PeersBench [COUNT...]               (default 60 300; 3 repetitions, or BENCH_REPS)
//   PeersBench --scene COUNT FILE       writes the scene of COUNT balls as JSON for run.mjs
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchSetup.h"
#include "BenchStats.h"
#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/RigidbodyConstraints.h"
#include "platform/physics/SphereCollider.h"

namespace {

using engine::Vector3;

constexpr float kDt = 0.02f;
constexpr int kSettleSteps = 150;
constexpr int kGiveUpSteps = 3000;
constexpr int kRestSteps = 200;

struct Box {
  Vector3 center;
  Vector3 half;
};

struct Scene {
  float radius = 0.18f;
  float mass = 1;
  float ballFriction = 0.35f, ballBounciness = 0.2f;
  float wallFriction = 0.4f, wallBounciness = 0.1f;
  float drag = 0.1f, angularDrag = 0.4f;
  std::vector<Box> walls;
  std::vector<Vector3> balls;
};

// The Cup's floor and walls (its inside from x = -w/2 to w/2, floor top at y = 0, walls 3.82 m
// high and 0.22 m thick), and the balls in rows 0.45 m apart from 0.5 m up, a little jittered.
Scene MakeScene(int count) {
  Scene s;
  const float width = count <= 60 ? 3.0f : 3.0f * static_cast<float>(count) / 60.0f;
  const float t = 0.11f;  // half the walls' thickness
  s.walls = {{{0, -t, 0}, {width / 2 + 2 * t, t, 0.75f}},
             {{-(width / 2 + t), 1.69f, 0}, {t, 1.91f, 0.75f}},
             {{width / 2 + t, 1.69f, 0}, {t, 1.91f, 0.75f}}};
  const int perRow = std::max(1, static_cast<int>(width / 0.45f));
  const float spacing = width / static_cast<float>(perRow);
  uint32_t seed = 12345;
  auto jitter = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (static_cast<float>(seed >> 8) / static_cast<float>(1 << 24) - 0.5f) * 0.1f;
  };
  for (int i = 0; i < count; ++i) {
    const int row = i / perRow, column = i % perRow;
    s.balls.push_back({-width / 2 + spacing * (static_cast<float>(column) + 0.5f) + jitter(),
                       0.5f + 0.45f * static_cast<float>(row) + jitter(), 0});
  }
  return s;
}

bool WriteScene(const Scene& s, const std::string& path) {
  std::ofstream out(path);
  auto v = [&out](const Vector3& p) { out << "[" << p.x << "," << p.y << "," << p.z << "]"; };
  out << "{\"step\":" << kDt << ",\"settleSteps\":" << kSettleSteps
      << ",\"giveUpSteps\":" << kGiveUpSteps << ",\"restSteps\":" << kRestSteps
      << ",\"gravity\":-9.81,\"radius\":" << s.radius << ",\"mass\":" << s.mass
      << ",\"ballFriction\":" << s.ballFriction << ",\"ballBounciness\":" << s.ballBounciness
      << ",\"wallFriction\":" << s.wallFriction << ",\"wallBounciness\":" << s.wallBounciness
      << ",\"drag\":" << s.drag << ",\"angularDrag\":" << s.angularDrag << ",\"walls\":[";
  for (size_t i = 0; i < s.walls.size(); ++i) {
    out << (i ? "," : "") << "{\"center\":";
    v(s.walls[i].center);
    out << ",\"half\":";
    v(s.walls[i].half);
    out << "}";
  }
  out << "],\"balls\":[";
  for (size_t i = 0; i < s.balls.size(); ++i) {
    out << (i ? "," : "");
    v(s.balls[i]);
  }
  out << "]}\n";
  return static_cast<bool>(out);
}

// ---- our engine -----------------------------------------------------------------------------

struct EngineRun {
  explicit EngineRun(const Scene& s) {
    e = std::make_unique<engine::Engine>(bench::QuietOptions());
    engine::InstallPhysics(*e);
    for (const Box& w : s.walls) {
      engine::GameObject& o = e->CreateObject("Wall");
      o.transform().SetPosition(w.center);
      auto& box = o.AddComponent<engine::BoxCollider>();
      box.SetSize(w.half * 2.0f);
      box.SetMaterial({s.wallFriction, s.wallBounciness});
    }
    for (const Vector3& p : s.balls) {
      engine::GameObject& o = e->CreateObject("Ball");
      o.transform().SetPosition(p);
      auto& sphere = o.AddComponent<engine::SphereCollider>();
      sphere.SetRadius(s.radius);
      sphere.SetMaterial({s.ballFriction, s.ballBounciness});
      auto& body = o.AddComponent<engine::Rigidbody>();
      body.SetMass(s.mass);
      body.SetDrag(s.drag);
      body.SetAngularDrag(s.angularDrag);
      body.SetConstraints(engine::RigidbodyConstraints::FreezePositionZ |
                          engine::RigidbodyConstraints::FreezeRotationX |
                          engine::RigidbodyConstraints::FreezeRotationY);
      bodies.push_back(&body);
    }
  }
  void Step() { e->Frame(kDt); }
  bool AllAsleep() const {
    return std::all_of(bodies.begin(), bodies.end(), [](auto* b) { return b->IsSleeping(); });
  }
  float Top() const {
    float top = -1e9f;
    for (auto* b : bodies) top = std::max(top, b->position().y + 0.18f);
    return top;
  }
  std::unique_ptr<engine::Engine> e;
  std::vector<engine::Rigidbody*> bodies;
};

// ---- Bullet used directly -------------------------------------------------------------------

struct BulletRun {
  explicit BulletRun(const Scene& s) {
    dispatcher = std::make_unique<btCollisionDispatcher>(&config);
    world =
        std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &config);
    world->setGravity(btVector3(0, -9.81f, 0));
    // Bullet multiplies the two sides' friction and bounciness: square roots give the products
    // the engine makes (their geometric means).
    for (const Box& w : s.walls) {
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(w.half.x, w.half.y, w.half.z)));
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes.back().get());
      info.m_startWorldTransform.setOrigin(btVector3(w.center.x, w.center.y, w.center.z));
      info.m_friction = std::sqrt(s.wallFriction);
      info.m_restitution = std::sqrt(s.wallBounciness);
      bodies.push_back(std::make_unique<btRigidBody>(info));
      world->addRigidBody(bodies.back().get());
    }
    sphere = std::make_unique<btSphereShape>(s.radius);
    btVector3 inertia;
    sphere->calculateLocalInertia(s.mass, inertia);
    // Drag as the engine converts it for Bullet at the fixed step.
    auto damping = [](float drag) { return 1.0f - std::pow(1.0f + drag * kDt, -1.0f / kDt); };
    for (const Vector3& p : s.balls) {
      btRigidBody::btRigidBodyConstructionInfo info(s.mass, nullptr, sphere.get(), inertia);
      info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
      info.m_friction = std::sqrt(s.ballFriction);
      info.m_restitution = std::sqrt(s.ballBounciness);
      info.m_linearDamping = damping(s.drag);
      info.m_angularDamping = damping(s.angularDrag);
      auto body = std::make_unique<btRigidBody>(info);
      body->setLinearFactor(btVector3(1, 1, 0));
      body->setAngularFactor(btVector3(0, 0, 1));
      body->setCcdMotionThreshold(0.5f * s.radius);
      body->setCcdSweptSphereRadius(0.9f * s.radius);
      world->addRigidBody(body.get());
      balls.push_back(body.get());
      bodies.push_back(std::move(body));
    }
  }
  ~BulletRun() {
    for (auto& b : bodies) world->removeRigidBody(b.get());
  }
  void Step() { world->stepSimulation(kDt, 0, kDt); }
  bool AllAsleep() const {
    return std::none_of(balls.begin(), balls.end(), [](auto* b) { return b->isActive(); });
  }
  float Top() const {
    float top = -1e9f;
    for (auto* b : balls) top = std::max(top, b->getWorldTransform().getOrigin().y() + 0.18f);
    return top;
  }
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

struct Result {
  double settleUs = 0, sleepSeconds = 0, restUs = 0, top = 0;
};

template <class Run>
Result Measure(const Scene& s) {
  Run run(s);
  Result r;
  std::vector<double> steps;
  int step = 0;
  auto timed = [&] {
    const double start = bench::NowSeconds();
    run.Step();
    ++step;
    return (bench::NowSeconds() - start) * 1e6;
  };
  while (step < kSettleSteps) steps.push_back(timed());
  r.settleUs = bench::Median(steps);
  while (step < kGiveUpSteps && !run.AllAsleep()) timed();
  r.sleepSeconds = step * static_cast<double>(kDt);
  r.top = run.Top();
  steps.clear();
  for (int i = 0; i < kRestSteps; ++i) steps.push_back(timed());
  r.restUs = bench::Median(steps);
  return r;
}

void Report(const char* name, int count, const std::vector<Result>& rs) {
  auto median = [&rs](double Result::*m) {
    std::vector<double> v;
    for (const Result& r : rs) v.push_back(r.*m);
    return bench::Median(v);
  };
  std::printf("peer %s %d %.1f %.2f %.2f %.3f\n", name, count, median(&Result::settleUs),
              median(&Result::sleepSeconds), median(&Result::restUs), median(&Result::top));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--scene") {
    const int count = argc == 4 ? std::atoi(argv[2]) : 0;
    if (count <= 0) {
      std::fprintf(stderr, "usage: %s --scene COUNT FILE\n", argv[0]);
      return 2;
    }
    if (!WriteScene(MakeScene(count), argv[3])) {
      std::fprintf(stderr, "PeersBench: cannot write %s\n", argv[3]);
      return 1;
    }
    return 0;
  }
  const auto counts = bench::BallCounts(argc, argv, {60, 300});
  if (!counts) return 2;
  const int repetitions = bench::Repetitions(3);
  std::printf("# peer NAME BALLS settle_us sleep_s rest_us top_m  (median of %d)\n", repetitions);
  for (int count : *counts) {
    const Scene s = MakeScene(count);
    std::vector<Result> ours, bullet;
    for (int rep = 0; rep < repetitions; ++rep) {
      // Turn about, so that neither side always runs on a warmer cache or a quieter moment.
      if (rep % 2 == 0) {
        ours.push_back(Measure<EngineRun>(s));
        bullet.push_back(Measure<BulletRun>(s));
      } else {
        bullet.push_back(Measure<BulletRun>(s));
        ours.push_back(Measure<EngineRun>(s));
      }
    }
    Report("engine", count, ours);
    Report("bullet", count, bullet);
  }
  return 0;
}
