#include "app/Game.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>

#include "app/Registration.h"
#include "platform/DataError.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr const char* kBootScene = "Boot";
constexpr const char* kSaveFile = "save.db";

std::string DefaultSaveDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/poddrop";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/poddrop";
  return "poddrop-save";
}

std::string DefaultDataDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (const fs::path& candidate : {exe.parent_path() / "data", exe.parent_path() / "../data"}) {
      if (fs::is_directory(candidate / "scenes", ec)) return candidate.lexically_normal().string();
    }
  }
  return POD_DATA_DIR;
}

}  // namespace

int RunGame(const CommandLine& cl) {
  RegisterAllTypes();
  engine::EngineOptions options;
  options.dataDir = cl.dataDir.empty() ? DefaultDataDir() : cl.dataDir;
  options.headless = cl.headless;
  options.editor = cl.editor;
  options.seed = cl.seedGiven ? cl.seed : static_cast<uint64_t>(std::random_device{}());
  const std::string saveDir = cl.saveDir.empty() ? DefaultSaveDir() : cl.saveDir;
  options.savePath = (fs::path(saveDir) / kSaveFile).string();

  if (!fs::is_directory(options.dataDir)) {
    std::fprintf(stderr, "poddrop: the data folder %s does not exist\n", options.dataDir.c_str());
    return 2;
  }

  std::unique_ptr<engine::Engine> engine;
  try {
    engine = std::make_unique<engine::Engine>(options);
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "poddrop: %s\n", e.what());
    return 1;
  }

  int status = 0;
  try {
    engine->CheckData();
    engine->LoadScene(cl.scene.empty() ? kBootScene : cl.scene);
    for (int frame = 0; !engine->quitRequested(); ++frame) {
      if (cl.frames >= 0 && frame >= cl.frames) break;
      engine->Frame(kFrameSeconds);
    }
    engine->RunQuitHooks();
  } catch (const engine::DataError& e) {
    std::fprintf(stderr, "poddrop: bad data: %s\n", e.what());
    status = 1;
  }
  engine.reset();
  return status;
}
