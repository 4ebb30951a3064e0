// Building a level, headless, as the game does it between two levels (after the win popup): the
// old level's ball pool emptied and its spawner buttons cleaned, then the level built (the pod
// replaced, colours drawn, the pool filled with the level's balls, the spawner buttons made,
// the line laid), timed as one; then the frame after it, in which the old pod goes and the
// physics makes the new pod's and balls' bodies. A repetition boots a fresh engine as the game
// boots (level 1 built there) and builds levels 2 to 50 in play order, as a player meets them:
// a pod's first build reads its template, later ones reuse it. The table shows the median, the
// 95th percentile and the worst over every build of the run. With --window the
// game runs in its window with its renderer (run it under an X server; scripts/with-xvfb gives
// one with Mesa's software GL), so the frame after the build also draws the new level.
//
//   LevelBuildBench [--window]      (5 repetitions, or BENCH_REPS)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchSetup.h"
#include "BenchStats.h"
#include "FilledPod.h"
#include "foundation/ObjectPooler.h"
#include "foundation/UserDataManager.h"
#include "game/GameStart.h"
#include "levelplay/BallPanel.h"
#include "levelplay/LevelCreator.h"
#include "levelplay/SpawnLevelTable.h"
#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/render/Display.h"
#include "platform/render/Renderer.h"
#include "platform/ui/CanvasRenderer.h"

namespace {

struct Times {
  std::vector<double> build;
  std::vector<double> frame;
};

void Print(const char* what, const char* name, const std::vector<double>& us) {
  const double worst = us.empty() ? 0 : *std::max_element(us.begin(), us.end());
  std::printf("%-34s %10.0f %10.0f %10.0f\n", what, bench::Median(us), bench::Percentile(us, 0.95),
              worst);
  std::printf("figure level.%s.median_us %.0f\n", name, bench::Median(us));
  std::printf("figure level.%s.p95_us %.0f\n", name, bench::Percentile(us, 0.95));
}

// One repetition: a fresh engine booted as the game boots, then every level built once in play
// order, as a player meets them: a pod's first build reads its template, later ones reuse it.
bool Run(bool windowed, Times& t, std::string& described) {
  engine::EngineOptions options = bench::QuietOptions();
  options.headless = !windowed;
  auto e = std::make_unique<engine::Engine>(options);
  std::unique_ptr<engine::Display> display;
  if (windowed) {
    PrepareGame(*e);
    engine::DisplayOptions displayOptions;
    displayOptions.vsync = false;
    std::string error;
    display = engine::Display::Open(displayOptions, &error);
    if (!display) {
      std::fprintf(stderr, "LevelBuildBench: cannot open a window: %s\n", error.c_str());
      return false;
    }
    display->SyncScreenSize(*e);
    engine::Renderer& renderer = engine::InstallRenderer(*e, *display);
    if (!renderer.Init(&error)) {
      std::fprintf(stderr, "LevelBuildBench: cannot draw in the window: %s\n", error.c_str());
      return false;
    }
    renderer.SetOverlayBuilder(
        [&game = *e](engine::DrawList2D& list) { engine::BuildCanvasDrawList(game, list); });
    InstallBackends(*e, display.get());
    described = "in a window, " + display->Describe();
  } else {
    StartHeadlessGame(*e);
    described = "headless";
  }
  e->LoadScene(kBootScene);
  for (int i = 0; i < 30; ++i) e->Frame(bench::kFrame);
  LevelCreator* creator = LevelCreator::Instance();
  UserDataManager* user = UserDataManager::Instance();
  BallPanel* panel = engine::FindObjectOfType<BallPanel>(true);
  if (!creator || !user || !panel) {
    std::fprintf(stderr, "LevelBuildBench: the game did not boot to its level\n");
    return false;
  }
  const int levels = (creator->StartList() ? creator->StartList()->GetLevelCount() : 0) +
                     (creator->LoopList() ? creator->LoopList()->GetLevelCount() : 0);
  for (int n = 1; n < levels; ++n) {
    user->SetCurrentLevel(n);
    const double start = bench::NowSeconds();
    ZintGames::ObjectPooler::CleanPooler();
    panel->Clean();
    creator->CreateLevel();
    const double built = bench::NowSeconds();
    e->Frame(bench::kFrame);
    const double framed = bench::NowSeconds();
    t.build.push_back((built - start) * 1e6);
    t.frame.push_back((framed - built) * 1e6);
  }
  e.reset();
  display.reset();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool windowed = argc > 1 && std::string(argv[1]) == "--window";
  if (argc > 2 || (argc == 2 && !windowed)) {
    std::fprintf(stderr, "usage: %s [--window]\n", argv[0]);
    return 2;
  }
  const int repetitions = bench::Repetitions(5);
  Times t;
  std::string described;
  for (int rep = 0; rep < repetitions; ++rep) {
    if (!Run(windowed, t, described)) return 2;
  }
  std::printf("levels 2 to 50 built in play order on a fresh engine, %d times, %s; microseconds\n",
              repetitions, described.c_str());
  std::printf("%-34s %10s %10s %10s\n", "", "median", "p95", "worst");
  const std::string prefix = windowed ? "window." : "";
  Print("level build (pool fill included)", (prefix + "build").c_str(), t.build);
  Print("the frame after it", (prefix + "frame").c_str(), t.frame);
  return 0;
}
