/*
 * Gives the game one set of host calls with two bodies, picked by __EMSCRIPTEN__. In a browser the
 * save, safe-area and run-end calls go to members the page may put on Module, each tested first so
 * that a page without one is still served. On the desktop the frame loop runs in place and the
 * rest do nothing or return fixed values.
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
  // Cancelled before the Loop is freed, so no later frame is handed a dead pointer.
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
  // Rate 0 leaves the pace to the browser's animation frames, and the last 0 makes this call
  // return instead of unwinding the stack. release() hands the Loop to RunOneFrame, which frees
  // it.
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

SaveStorage SaveFolderStorage() {
  // A page without the hook gives 0, which like any unlisted number ends as Kept.
  const int state = EM_ASM_INT({ return Module.saveStorageState ? Module.saveStorageState() : 0; });
  switch (state) {
    case 1:
      return SaveStorage::Copying;
    case 2:
      return SaveStorage::Unloaded;
    case 3:
      return SaveStorage::Absent;
    case 4:
      return SaveStorage::Full;
    case 5:
      return SaveStorage::Failed;
    default:
      return SaveStorage::Kept;
  }
}

std::string SaveFolderStorageDetail() {
  const char* text = emscripten_run_script_string(
      "Module.saveStorageDetail ? String(Module.saveStorageDetail()) : ''");
  // Copied into a string at once, because the runtime owns the buffer and reuses it on the next
  // such call.
  return text ? text : "";
}

void ReloadSaveFolder() {
  EM_ASM({
    if (Module.reloadSave) Module.reloadSave();
  });
}

int HostSafeAreaVersion() {
  return EM_ASM_INT({ return Module.safeArea ? Module.safeArea.version | 0 : 0; });
}

HostSafeArea ReadHostSafeArea() {
  HostSafeArea area;
  area.version = HostSafeAreaVersion();
  area.top =
      static_cast<float>(EM_ASM_DOUBLE({ return Module.safeArea ? +Module.safeArea.top : 0; }));
  area.bottom =
      static_cast<float>(EM_ASM_DOUBLE({ return Module.safeArea ? +Module.safeArea.bottom : 0; }));
  return area;
}

#else

int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish) {
  // The test comes first, so frame runs at least once even if it ends the run.
  while (frame()) {
  }
  return finish();
}

void ReportRunEnd(int) {}

bool FramesPacedByHost() {
  return false;
}

void PersistSaveFolder() {}

SaveStorage SaveFolderStorage() {
  return SaveStorage::Kept;
}

std::string SaveFolderStorageDetail() {
  return "";
}

void ReloadSaveFolder() {}

int HostSafeAreaVersion() {
  return 0;
}

HostSafeArea ReadHostSafeArea() {
  return {};
}

#endif

}  // namespace engine
