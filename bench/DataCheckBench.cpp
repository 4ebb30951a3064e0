// The data check that every start runs (Engine::CheckData): every scene and template of data/
// built once without running a hook, so that a fault anywhere stops start-up before play.
//
// A repetition times, side by side, two fresh headless engines with the game's types registered
// and nothing of data/ read yet, as the program is right before its check (the files are in the
// page cache: one repetition first, not counted, reads them in):
//  - *checked*: the check, then the boot of the game's scenes (the boot scene, 3 frames in which
//    its loading manager adds the others), as the program starts;
//  - *unchecked*: the same boot without the check.
// What the check adds to a start is checked - unchecked, per repetition; the check fills the
// asset cache that the boot then reads from, which takes a little off the boot.
// A last row times the part of the check that looks up the methods bound to buttons: every
// bound call of every template checked once, as the check does after building each file.
//
//   DataCheckBench            (BENCH_REPS repetitions, default 21)
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSetup.h"
#include "bench/BenchStats.h"
#include "game/GameStart.h"
#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SceneBuilder.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBootFrames = 3;

struct Times {
  std::vector<double> check, checkedStart, uncheckedStart, added, calls;
};

std::unique_ptr<engine::Engine> FreshEngine() {
  auto e = std::make_unique<engine::Engine>(bench::QuietOptions());
  PrepareGame(*e);
  return e;
}

// Milliseconds of the boot of the game's scenes, the backends installed first as the program
// installs them after its check.
double Boot(engine::Engine& e) {
  const double start = bench::NowSeconds();
  InstallBackends(e);
  BootGame(e, kBootScene);
  for (int i = 0; i < kBootFrames; ++i) e.Frame(kFrame);
  return (bench::NowSeconds() - start) * 1e3;
}

// Every template of data/ built into a scene of its own without hooks, as the check builds it.
std::vector<const engine::PersistentCall*> BoundCalls(engine::Engine& e) {
  namespace fs = std::filesystem;
  engine::Scene& scratch = e.CreateScene("BenchScratch");
  const fs::path root = fs::path(e.options().dataDir) / "templates";
  std::vector<const engine::PersistentCall*> calls;
  for (const auto& f : fs::recursive_directory_iterator(root)) {
    if (f.path().extension() != ".json") continue;
    const std::string name = fs::relative(f.path(), root).replace_extension().generic_string();
    engine::GameObject& o =
        engine::SceneBuilder::BuildTemplate(*e.assets().GetTemplate(name), scratch, nullptr);
    for (const engine::Button* b : o.GetComponentsInChildren<engine::Button>(true)) {
      for (const auto& call : b->onClick.persistentCalls()) calls.push_back(&call);
    }
  }
  return calls;
}

bool Repetition(Times& t, bool counted, size_t& callCount) {
  std::string problem;
  auto checked = FreshEngine();
  const double start = bench::NowSeconds();
  checked->CheckData();
  const double check = (bench::NowSeconds() - start) * 1e3;
  const double checkedStart = check + Boot(*checked);
  checked.reset();

  auto unchecked = FreshEngine();
  const double uncheckedStart = Boot(*unchecked);
  unchecked.reset();

  auto e = FreshEngine();
  const auto calls = BoundCalls(*e);
  const double callsStart = bench::NowSeconds();
  for (const engine::PersistentCall* call : calls) problem += engine::UiEvent::Check(*call);
  const double callsUs = (bench::NowSeconds() - callsStart) * 1e6;
  callCount = calls.size();
  e.reset();
  if (!problem.empty()) {
    std::fprintf(stderr, "DataCheckBench: a bound call of the data cannot be made: %s\n",
                 problem.c_str());
    return false;
  }
  if (counted) {
    t.check.push_back(check);
    t.checkedStart.push_back(checkedStart);
    t.uncheckedStart.push_back(uncheckedStart);
    t.added.push_back(checkedStart - uncheckedStart);
    t.calls.push_back(callsUs);
  }
  return true;
}

}  // namespace

int main() {
  const int reps = bench::Repetitions(21);
  Times t;
  size_t calls = 0;
  try {
    for (int r = -1; r < reps; ++r) {
      if (!Repetition(t, r >= 0, calls)) return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "DataCheckBench: %s\n", e.what());
    return 1;
  }
  std::printf("data check at start-up, headless, median of %d repetitions (95th percentile):\n",
              reps);
  auto row = [](const char* what, const std::vector<double>& v, const char* unit) {
    std::printf("  %-44s %8.2f %s  (%.2f)\n", what, bench::Median(v), unit,
                bench::Percentile(v, 0.95));
  };
  row("the check (every scene and template built)", t.check, "ms");
  row("checked: the check, then the boot", t.checkedStart, "ms");
  row("unchecked: the boot alone", t.uncheckedStart, "ms");
  row("added to a start by the check", t.added, "ms");
  std::printf("  %-44s %8.1f us  (%zu calls)\n", "methods bound to buttons looked up",
              bench::Median(t.calls), calls);
  std::printf("figure data.check_ms %.2f\n", bench::Median(t.check));
  std::printf("figure data.check.added_ms %.2f\n", bench::Median(t.added));
  std::printf("figure data.check.calls_us %.1f\n", bench::Median(t.calls));
  return 0;
}
