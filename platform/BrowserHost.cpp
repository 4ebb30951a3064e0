/*
 * Drives the game's frames from the page's animation callbacks or from a blocking loop, chosen at
 * compile time. In the page build both callables move into a heap-held Loop, and the frame that
 * returns false cancels the loop, reports the finish status and frees the Loop.
 */
#include "platform/BrowserHost.h"

#include <memory>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

namespace {

struct Loop {
  std::function<bool()> frame;
  std::function<int()> finish;
};

void RunOneFrame(void* arg) {
  auto* loop = static_cast<Loop*>(arg);
  if (loop->frame()) return;
  emscripten_cancel_main_loop();
  // The page's loop held it since RunFrameLoop; this is its last call.
  const std::unique_ptr<Loop> done(loop);
  ReportRunEnd(done->finish());
}

}  // namespace

void ReportRunEnd(int status) {
  EM_ASM(
      {
        if (Module.onGameEnd) Module.onGameEnd($0);
      },
      status);
}

int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish) {
  auto loop = std::make_unique<Loop>(Loop{std::move(frame), std::move(finish)});
  // The last 0 makes this call return at once, so the callables must outlive this function's
  // stack.
  emscripten_set_main_loop_arg(RunOneFrame, loop.release(), 0, 0);
  return 0;
}

bool FramesPacedByHost() {
  return true;
}

void PersistSaveFolder() {
  EM_ASM({
    if (Module.persistSave) Module.persistSave();
  });
}

#else

int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish) {
  while (frame()) {
  }
  return finish();
}

void ReportRunEnd(int) {}

bool FramesPacedByHost() {
  return false;
}

void PersistSaveFolder() {}

#endif

}  // namespace engine
