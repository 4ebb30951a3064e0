#include "tests/fuzz/HeadlessGame.h"

#include <optional>

#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "game/GameStart.h"
#include "platform/DataError.h"
#include "platform/Log.h"

namespace {

// A player's first second: start the level, drop a ball of the first kind, watch it fall.
constexpr const char* kFirstMoves =
    "wait 0.2\n"
    "tap Canvas/TapToStartPanel\n"
    "wait 0.3\n"
    "tap Canvas/BallPanel/BallSpawner\n"
    "wait 0.5\n";

}  // namespace

HeadlessGame::HeadlessGame(const std::string& dataDir, const std::string& savePath) {
  engine::Log::SetEcho(false);
  engine::Log::Clear();
  engine::EngineOptions options;
  options.dataDir = dataDir;
  options.savePath = savePath;
  options.headless = true;
  engine_ = std::make_unique<engine::Engine>(options);
}

HeadlessGame::~HeadlessGame() = default;

bool HeadlessGame::Play(int frames) {
  engine::Engine& e = *engine_;
  // Data that moves or renames the panels ends the moves, not the run.
  std::optional<ScriptRunner> player;
  player.emplace(ParseScript(kFirstMoves, "first moves").actions, "first moves", nullptr);
  try {
    StartHeadlessGame(e);
    e.CheckData();
    BootGame(e, kBootScene);
    for (int i = 0; i < frames && !e.quitRequested(); ++i) {
      if (player && player->BeforeFrame(e) != ScriptRunner::Status::Running) player.reset();
      e.Frame(1.0f / 60.0f);
    }
    e.RunQuitHooks();
  } catch (const engine::DataError&) {
    return false;
  }
  return true;
}

void HeadlessGame::Step(int frames) {
  for (int i = 0; i < frames && !engine_->quitRequested(); ++i) engine_->Frame(1.0f / 60.0f);
}
