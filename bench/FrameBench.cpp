// Game frames in a window: the game as the program runs it (same window, renderer, backends),
// a fresh engine, window and first level per repetition, the pod filled with COUNT balls (see
// FilledPod.h), every frame timed from the start of its update to the return of its swap. Run it
// under an X server; on a machine without a screen, scripts/with-xvfb gives it Mesa's software GL.
// The window does not wait for the screen's refresh, so a frame costs what its work costs.
//
//   FrameBench [COUNT...]      (default 60; BENCH_REPS sets the repetitions)
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchSetup.h"
#include "BenchStats.h"
#include "FilledPod.h"
#include "game/GameStart.h"
#include "platform/Engine.h"
#include "platform/render/Display.h"
#include "platform/render/Renderer.h"
#include "platform/ui/CanvasRenderer.h"

namespace {

std::string described;

std::vector<bench::WindowResult> Run(int count) {
  auto e = std::make_unique<engine::Engine>(bench::QuietOptions());
  PrepareGame(*e);
  engine::DisplayOptions displayOptions;
  displayOptions.vsync = false;
  std::string error;
  std::unique_ptr<engine::Display> display = engine::Display::Open(displayOptions, &error);
  if (!display) {
    std::fprintf(stderr, "FrameBench: cannot open a window: %s (run it under scripts/with-xvfb)\n",
                 error.c_str());
    std::exit(2);
  }
  display->SyncScreenSize(*e);
  engine::Renderer& renderer = engine::InstallRenderer(*e, *display);
  if (!renderer.Init(&error)) {
    std::fprintf(stderr, "FrameBench: cannot draw in the window: %s\n", error.c_str());
    std::exit(2);
  }
  renderer.SetOverlayBuilder(
      [&e = *e](engine::DrawList2D& list) { engine::BuildCanvasDrawList(e, list); });
  InstallBackends(*e, display.get());
  described = display->Describe() + ", " + std::to_string(display->samples()) + "x MSAA";
  bench::StartFirstLevel(*e, count);
  std::vector<bench::WindowResult> results = bench::DropAndTime(*e, count);
  e.reset();
  display.reset();
  return results;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<std::vector<int>> parsed = bench::BallCounts(argc, argv, {60});
  if (!parsed) return 2;
  const std::vector<int>& counts = *parsed;
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "FrameBench needs an X server: run it as scripts/with-xvfb %s\n", argv[0]);
    return 2;
  }
  const int repetitions = bench::Repetitions(3);
  const auto all = bench::RunRepetitions(counts, repetitions, Run);
  std::printf("windowed frames (540x960, %s), median of %d fresh runs\n", described.c_str(),
              repetitions);
  bench::PrintWindows("frame", counts, all);
  return 0;
}
