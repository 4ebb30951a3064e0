// The frame time of a full pod, drawn: the first level with 60 balls dropped in, timed while
// the pile settles (from two seconds after the drop), in a window at 720 x 1280 pixels. The same
// program runs natively (bench/web/run starts it under Xvfb) and in the browser (WebAssembly on
// WebGL 2), so the two figures come from one source. Each repetition builds a fresh engine and
// scene; each frame is timed from its start until its pixels can be read back. Prints one line:
//   podframes: {"platform": ..., "renderer": ..., "frames": N, "median_ms": [...], ...}
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ObjectPooler.h"
#include "foundation/PoolableObject.h"
#include "game/GameStart.h"
#include "levelplay/Events.h"
#include "levelplay/LevelCreator.h"
#include "levelplay/Pod.h"
#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/render/Display.h"
#include "platform/render/Gl.h"
#include "platform/render/Renderer.h"
#include "platform/ui/CanvasRenderer.h"

namespace {

constexpr int kBalls = 60;
constexpr int kFrames = 60;
constexpr int kRepetitions = 3;
constexpr float kStep = 1.0f / 60.0f;

#ifdef __EMSCRIPTEN__
constexpr const char* kDataDir = "/data";
constexpr const char* kPlatform = "browser";
#else
constexpr const char* kDataDir = POD_DATA_DIR;
constexpr const char* kPlatform = "native";
#endif

// The renderer's description, safe inside a JSON string.
std::string Quoted(std::string text) {
  std::replace(text.begin(), text.end(), '"', '\'');
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

struct Repetition {
  double medianMs = 0;
  double p90Ms = 0;
};

// One fresh engine with a window: the first level started, 60 balls into the pod as the game
// benchmark drops them, two seconds to fall; then kFrames frames timed.
bool Run(engine::Display& display, Repetition& out, std::string& error) {
  engine::EngineOptions options;
  options.dataDir = kDataDir;
  options.headless = false;
  options.seed = 1;
  auto e = std::make_unique<engine::Engine>(options);
  PrepareGame(*e, engine::AdMode::None);
  display.SyncScreenSize(*e);
  engine::Renderer& renderer = engine::InstallRenderer(*e, display);
  if (!renderer.Init(&error)) return false;
  engine::Engine* owner = e.get();
  renderer.SetOverlayBuilder(
      [owner](engine::DrawList2D& list) { engine::BuildCanvasDrawList(*owner, list); });
  // Input without the window: the timed frames read no events.
  InstallBackends(*e, nullptr);
  e->LoadScene(kBootScene);
  for (int i = 0; i < 30; ++i) e->Frame(kStep);
  Events::OnTapToStartAction();
  for (int i = 0; i < 60; ++i) e->Frame(kStep);
  auto* pooler = ZintGames::ObjectPooler::Instance();
  Pod* pod = LevelCreator::Instance() ? LevelCreator::Instance()->CurrentPod() : nullptr;
  if (!pooler || !pod || !pod->spawnPoint) {
    error = "the first level did not start";
    return false;
  }
  LevelTable::BallItem balls;
  balls.ball = engine::TemplateRef(e->assets().GetTemplate("balls/Ball0"));
  balls.amount = kBalls;
  LevelCreator::FillBallPool({balls});
  const engine::Vector3 top = pod->spawnPoint->position();
  int dropped = 0;
  for (int i = 0; i < kBalls; ++i) {
    ZintGames::PoolableObject* ball = pooler->GetPooledObject("Ball", "Ball0");
    if (!ball) break;
    const engine::Vector3 jitter(engine::Random::Range(-1.0f, 1.0f),
                                 0.3f * static_cast<float>(i % 40), 0);
    ball->transform().SetPosition(top + jitter);
    ball->Activate();
    ++dropped;
    if (i % 10 == 9) e->Frame(kStep);
  }
  if (dropped != kBalls) {
    error = "only " + std::to_string(dropped) + " balls could be dropped";
    return false;
  }
  for (int i = 0; i < 120; ++i) e->Frame(kStep);

  std::vector<double> ms;
  ms.reserve(kFrames);
  for (int i = 0; i < kFrames; ++i) {
    const auto start = std::chrono::steady_clock::now();
    e->Frame(kStep);
    // Reading a pixel back waits for the drawing to be done, in WebGL too (where glFinish
    // returns before the browser's GPU process has drawn anything).
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::sort(ms.begin(), ms.end());
  out.medianMs = ms[ms.size() / 2];
  out.p90Ms = ms[ms.size() * 9 / 10];
  e->RunQuitHooks();
  return true;
}

}  // namespace

int main() {
  engine::Log::SetEcho(false);
  engine::DisplayOptions options;
  options.title = "Pod Drop frame benchmark";
  options.width = 720;
  options.height = 1280;
  options.vsync = false;
  std::string error;
  auto display = engine::Display::Open(options, &error);
  if (!display) {
    std::fprintf(stderr, "podframes: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  std::vector<Repetition> reps;
  for (int r = 0; r < kRepetitions; ++r) {
    Repetition rep;
    if (!Run(*display, rep, error)) {
      std::fprintf(stderr, "podframes: %s\n", error.c_str());
      return 1;
    }
    reps.push_back(rep);
  }
  std::string medians;
  std::string p90s;
  for (const Repetition& r : reps) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%.3f", medians.empty() ? "" : ", ", r.medianMs);
    medians += buf;
    std::snprintf(buf, sizeof buf, "%s%.3f", p90s.empty() ? "" : ", ", r.p90Ms);
    p90s += buf;
  }
  std::sort(reps.begin(), reps.end(),
            [](const Repetition& a, const Repetition& b) { return a.medianMs < b.medianMs; });
  std::printf(
      "podframes: {\"platform\": \"%s\", \"renderer\": \"%s\", \"pixels\": [%d, %d], \"balls\": "
      "%d, "
      "\"frames\": %d, \"median_ms\": [%s], \"p90_ms\": [%s], \"median_of_medians_ms\": %.3f}\n",
      kPlatform, Quoted(display->Describe()).c_str(), display->pixelWidth(), display->pixelHeight(),
      kBalls, kFrames, medians.c_str(), p90s.c_str(), reps[reps.size() / 2].medianMs);
  std::fflush(stdout);
  display.reset();
  return 0;
}
