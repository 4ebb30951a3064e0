// Drops balls into every pod while the shake tool jolts it, and counts the balls that leave the
// pod through one of its walls. A ball may spill over the rim of a full pod (that is play); it
// must never pass through a wall, a ledge or the floor of the pod, however hard the pod shakes.
//
//   shakestress [--balls N] [--pod NAME]... [--seed S] [--data DIR] [--jobs J]
//
// Each pod runs in a process of its own (J at a time). The exit status is 1 when any ball went
// through a wall, 2 after a bad argument.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ObjectPooler.h"
#include "levelplay/Ball.h"
#include "levelplay/Events.h"
#include "levelplay/Pod.h"
#include "levelplay/RegisterGameTypes.h"
#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SceneBuilder.h"
#include "platform/Transform.h"
#include "platform/audio/AudioDevice.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UiSystem.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// A round fills a fresh pod: this many drops, a ball every kDropSeconds, as a quick player taps.
constexpr int kDropsPerRound = 16;
constexpr float kDropSeconds = 0.3f;
// Chance that the player shakes after a drop; every round also ends with a shake of the full pod.
constexpr float kShakeChance = 0.125f;
constexpr float kSettleSeconds = 1.5f;
constexpr int kKinds = 4;

// What the level scene gives a pod: the cameras it aligns, the floor trigger that takes the
// balls that fall out, and the ball pool.
constexpr const char* kScene = R"({"objects": [
  {"name": "Pools", "components": [{"type": "ZintGames::ObjectPooler"}]},
  {"template": "game/MainCamera"},
  {"template": "game/BoomCamera"},
  {"template": "game/Floor"}
]})";

struct Options {
  int balls = 10000;
  std::vector<std::string> pods;
  uint64_t seed = 1;
  std::string dataDir = POD_DATA_DIR;
  int jobs = 1;
};

struct Result {
  int drops = 0;
  int shakes = 0;
  std::array<int, kKinds> throughWall{};
  std::array<int, kKinds> overRim{};
  int Escapes() const {
    int n = 0;
    for (int e : throughWall) n += e;
    return n;
  }
};

// A wall of the pod as the physics used it in the last frame: the inverse of its world matrix,
// taken before the frame, its box in its own space and the axis across it (its thinnest).
struct Wall {
  engine::Transform* transform;
  engine::Vector3 lo, hi;
  int across;
  engine::Matrix4 toLocal;
};

bool Inside(const engine::Vector3& p, const Wall& w) {
  for (int axis = 0; axis < 3; ++axis) {
    if (p[axis] < w.lo[axis] || p[axis] > w.hi[axis]) return false;
  }
  return true;
}

// -1 or +1: the side of the wall's slab the point is on; 0 within the slab.
int Side(const engine::Vector3& p, const Wall& w) {
  if (p[w.across] < w.lo[w.across]) return -1;
  if (p[w.across] > w.hi[w.across]) return 1;
  return 0;
}

// Whether the segment from a to b (in the box's space) passes through the box.
bool SegmentHitsBox(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& lo,
                    const engine::Vector3& hi) {
  float t0 = 0, t1 = 1;
  const engine::Vector3 d = b - a;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(d[axis]) < 1e-9f) {
      if (a[axis] < lo[axis] || a[axis] > hi[axis]) return false;
      continue;
    }
    float near = (lo[axis] - a[axis]) / d[axis];
    float far = (hi[axis] - a[axis]) / d[axis];
    if (near > far) std::swap(near, far);
    t0 = std::max(t0, near);
    t1 = std::min(t1, far);
    if (t0 > t1) return false;
  }
  return true;
}

struct Tracked {
  Ball* ball;
  int kind;
  // Per wall, in its space: the centre when it was last outside the wall. A ball whose centre
  // enters a wall and comes back out on the side it came from was pushed deep but not through.
  std::vector<engine::Vector3> lastOut;
  bool escaped = false;
};

class PodRun {
 public:
  PodRun(const Options& options, std::string pod) : options_(options), pod_(std::move(pod)) {}

  Result Run() {
    engine::Log::SetEcho(false);
    RegisterGameTypes();
    engine::EngineOptions eo;
    eo.dataDir = options_.dataDir;
    eo.headless = true;
    eo.seed = options_.seed;
    engine_ = std::make_unique<engine::Engine>(eo);
    engine::InstallPhysics(*engine_);
    engine::InstallUi(*engine_);
    engine::InstallAudio(*engine_, true);
    engine::InstallInput(*engine_, nullptr);
    engine::Scene& scene = engine_->CreateScene("Level");
    engine_->Awaken(engine::SceneBuilder::BuildScene(scene, engine::Json::parse(kScene), "stress"));
    auto* pool = ZintGames::ObjectPooler::Instance();
    for (int k = 0; k < kKinds; ++k) {
      ZintGames::ObjectPoolItem item;
      item.ObjectToPool =
          engine::TemplateRef(engine_->assets().GetTemplate("balls/Ball" + std::to_string(k)));
      item.AmountToPool = kDropsPerRound;
      item.Key = "Ball" + std::to_string(k);
      item.ShouldExpand = true;
      pool->AddPoolItem(item);
    }
    pool->InitPooler();
    Frames(1);
    while (result_.drops < options_.balls) Round();
    return result_;
  }

 private:
  void Round() {
    engine::GameObject& made = engine::Instantiate(*engine_->assets().GetTemplate("pods/" + pod_));
    Pod* pod = made.GetComponent<Pod>();
    pod->Init();
    walls_.clear();
    for (auto* box : made.GetComponentsInChildren<engine::BoxCollider>()) {
      if (box->isTrigger()) continue;
      const engine::Vector3 extent = box->size() * box->transform().lossyScale();
      int across = 0;
      for (int axis = 1; axis < 3; ++axis) {
        if (std::abs(extent[axis]) < std::abs(extent[across])) across = axis;
      }
      walls_.push_back({&box->transform(),
                        box->center() - box->size() * 0.5f,
                        box->center() + box->size() * 0.5f,
                        across,
                        {}});
    }
    Snapshot();
    bool isRight = false;
    for (int d = 0; d < kDropsPerRound && result_.drops < options_.balls; ++d) {
      Drop(*pod, isRight = !isRight);
      if (engine::Random::Range(0.0f, 1.0f) < kShakeChance) Shake(*pod);
      Run(kDropSeconds);
    }
    Shake(*pod);
    Run(kSettleSeconds);
    Events::OnRestartAction();  // every ball goes back to the pool
    Frames(1);
    balls_.clear();
    pod->Deactivate();
    engine::DestroyImmediate(made);
  }

  void Drop(Pod& pod, bool isRight) {
    const int kind = engine::Random::Range(0, kKinds);
    auto* ball = dynamic_cast<Ball*>(ZintGames::ObjectPooler::Instance()->GetPooledObject(
        "Ball", "Ball" + std::to_string(kind)));
    if (!ball) return;
    ball->SetPosition(pod.spawnPoint->position(), isRight);
    ball->Activate();
    ++result_.drops;
    balls_.push_back({ball, kind, Local(ball->GetPosition())});
  }

  void Shake(Pod& pod) {
    pod.Shake();
    ++result_.shakes;
  }

  std::vector<engine::Vector3> Local(const engine::Vector3& p) const {
    std::vector<engine::Vector3> out;
    out.reserve(walls_.size());
    for (const Wall& w : walls_) out.emplace_back(w.toLocal * engine::Vector4(p, 1));
    return out;
  }

  // The walls' poses that the coming frame's physics steps use: the shake moves them in the
  // tween step, after the physics of the frame.
  void Snapshot() {
    for (Wall& w : walls_) w.toLocal = w.transform->worldToLocalMatrix();
  }

  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) {
      Snapshot();
      Frames(1);
      Check();
    }
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame(kFrame);
  }

  void Check() {
    for (Tracked& t : balls_) {
      if (t.escaped || !t.ball->gameObject().activeSelf()) {
        if (!t.escaped) {
          t.escaped = true;  // the floor trigger took it: it fell out over the rim
          ++result_.overRim[static_cast<size_t>(t.kind)];
        }
        continue;
      }
      const std::vector<engine::Vector3> now = Local(t.ball->GetPosition());
      for (size_t i = 0; i < walls_.size(); ++i) {
        const Wall& w = walls_[i];
        if (Inside(now[i], w)) continue;
        const engine::Vector3 before = t.lastOut[i];
        t.lastOut[i] = now[i];
        // Through: in from one face, out of the opposite one.
        const int from = Side(before, w), to = Side(now[i], w);
        if (from == 0 || to != -from || !SegmentHitsBox(before, now[i], w.lo, w.hi)) continue;
        t.escaped = true;
        ++result_.throughWall[static_cast<size_t>(t.kind)];
        const engine::Vector3 p = t.ball->GetPosition();
        std::fprintf(stderr, "%s: a Ball%d went through %s to (%.2f, %.2f), drop %d\n",
                     pod_.c_str(), t.kind, w.transform->name().c_str(), p.x, p.y, result_.drops);
        break;
      }
    }
  }

  const Options& options_;
  std::string pod_;
  std::unique_ptr<engine::Engine> engine_;
  std::vector<Wall> walls_;
  std::vector<Tracked> balls_;
  Result result_;
};

std::string Line(const std::string& pod, const Result& r, double seconds) {
  char text[256];
  std::snprintf(text, sizeof text,
                "%-8s %6d drops %5d shakes  through a wall %d (%d %d %d %d)  over the rim %d "
                "(%d %d %d %d)  %.1f s",
                pod.c_str(), r.drops, r.shakes, r.Escapes(), r.throughWall[0], r.throughWall[1],
                r.throughWall[2], r.throughWall[3],
                r.overRim[0] + r.overRim[1] + r.overRim[2] + r.overRim[3], r.overRim[0],
                r.overRim[1], r.overRim[2], r.overRim[3], seconds);
  return text;
}

bool ParseInt(const char* text, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr, "shakestress: %s needs a value\n", arg.c_str());
      return false;
    }
    const char* value = argv[++i];
    long long n = 0;
    if (arg == "--balls" && ParseInt(value, 1, 100000000, n)) {
      o.balls = static_cast<int>(n);
    } else if (arg == "--seed" && ParseInt(value, 0, 1LL << 62, n)) {
      o.seed = static_cast<uint64_t>(n);
    } else if (arg == "--jobs" && ParseInt(value, 1, 64, n)) {
      o.jobs = static_cast<int>(n);
    } else if (arg == "--pod") {
      o.pods.emplace_back(value);
    } else if (arg == "--data") {
      o.dataDir = value;
    } else {
      std::fprintf(stderr, "shakestress: bad argument %s %s\n", arg.c_str(), value);
      return false;
    }
  }
  return true;
}

// One pod in this process: prints its line and returns its escapes.
int RunOne(const Options& o, const std::string& pod) {
  const auto start = std::chrono::steady_clock::now();
  const Result r = PodRun(o, pod).Run();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s\n", Line(pod, r, seconds).c_str());
  std::fflush(stdout);
  return r.Escapes();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) return 2;
  if (o.pods.empty()) {
    const fs::path folder = fs::path(o.dataDir) / "templates" / "pods";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      if (entry.path().extension() == ".json") o.pods.push_back(entry.path().stem().string());
    }
    std::sort(o.pods.begin(), o.pods.end());
    if (o.pods.empty()) {
      std::fprintf(stderr, "shakestress: no pods in %s\n", folder.c_str());
      return 2;
    }
  }
  if (o.pods.size() == 1 || o.jobs == 1) {
    int escapes = 0;
    for (const std::string& pod : o.pods) escapes += RunOne(o, pod);
    return escapes == 0 ? 0 : 1;
  }
  // A process per pod: the engine is one per process.
  int failed = 0;
  size_t next = 0;
  int running = 0;
  while (next < o.pods.size() || running > 0) {
    while (running < o.jobs && next < o.pods.size()) {
      std::fflush(stdout);
      const pid_t pid = fork();
      if (pid < 0) {
        std::perror("shakestress: fork");
        return 2;
      }
      if (pid == 0) _exit(RunOne(o, o.pods[next]) == 0 ? 0 : 1);
      ++next;
      ++running;
    }
    int status = 0;
    if (wait(&status) > 0) {
      --running;
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
  }
  return failed == 0 ? 0 : 1;
}
