#include "app/Game.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>

#include "ads/AnalyticsConsent.h"
#include "app/Autoplay.h"
#include "app/SafeAreaFeed.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/StateDump.h"
#include "game/GameStart.h"
#include "platform/BrowserHost.h"
#include "platform/DataError.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Store.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Display.h"
#include "platform/render/Renderer.h"
#include "platform/services/ServiceEventLog.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/SvgDocument.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr const char* kSaveFile = "save.db";

std::string DefaultSaveDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/poddrop";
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

// The window, its renderer and the frame pacing; absent in a headless run.
struct Window {
  std::unique_ptr<engine::Display> display;
  engine::Renderer* renderer = nullptr;  // owned by the engine's render context
};

constexpr const char* kIconFile = "icons/poddrop.svg";
constexpr int kIconPixels = 128;

// The game's icon in the title bar and the task switcher; a game without it still plays.
void SetWindowIcon(const engine::Engine& e, engine::Display& display) {
  const std::string path = (fs::path(e.options().dataDir) / kIconFile).string();
  std::string error;
  const auto svg = engine::SvgDocument::Load(path, error);
  const auto picture = svg ? svg->Render(kIconPixels, kIconPixels) : nullptr;
  if (!picture) {
    engine::Log::Warning("the window icon " + path + " cannot be drawn: " + error);
    return;
  }
  display.SetIcon(picture->width, picture->height, picture->rgba.data());
}

bool OpenWindow(engine::Engine& e, const CommandLine& cl, Window& w) {
  std::string error;
  engine::DisplayOptions options;
  options.width = cl.windowWidth;
  options.height = cl.windowHeight;
  w.display = engine::Display::Open(options, &error);
  if (!w.display) {
    std::fprintf(stderr,
                 "poddrop: cannot open a window: %s\n"
                 "To play without a window add --headless; to give the game a virtual display,\n"
                 "start it under xvfb-run (xvfb-run -a poddrop ...).\n",
                 error.c_str());
    return false;
  }
#ifndef __EMSCRIPTEN__  // a page's icon is the page's own
  SetWindowIcon(e, *w.display);
#endif
  return true;
}

// A ball that falls, bounces or is flung: a change of the drawing quality would show on it.
constexpr float kInFlightSpeed = 0.75f;
bool AnythingInFlight(const engine::Engine& e) {
  for (const engine::Rigidbody* body : e.FindObjectsOfType<engine::Rigidbody>()) {
    if (body->isKinematic() || body->IsSleeping()) continue;
    const engine::Vector3 v = body->velocity();
    if (glm::dot(v, v) > kInFlightSpeed * kInFlightSpeed) return true;
  }
  return false;
}

// Draws an engine in the window: each engine has a renderer of its own.
bool DrawIn(engine::Engine& e, const CommandLine& cl, Window& w) {
  std::string error;
  w.display->SyncScreenSize(e);
  w.renderer = &engine::InstallRenderer(e, *w.display);
  if (!w.renderer->Init(&error)) {
    std::fprintf(stderr, "poddrop: cannot draw in the window: %s\n", error.c_str());
    return false;
  }
  w.renderer->SetOverlayBuilder(
      [&e](engine::DrawList2D& list) { engine::BuildCanvasDrawList(e, list); });
  w.renderer->SetQualityMode(
      engine::ParseQualityMode(cl.quality).value_or(engine::QualityMode::Auto));
  w.renderer->SetQualityHold([&e] { return AnythingInFlight(e); });
  return true;
}

// A script's failure, reported with its line; the run stops with status 2.
struct ScriptFailure {
  std::string message;
};

// The frames a browser shows before it checks the data (GameRun::Begin).
constexpr int64_t kFramesBeforeDataCheck = 1;

// The bot gives up on a run that goes on this long per level (it restarts stuck tries itself).
constexpr double kBotSecondsPerLevel = 300;

// One run of the game, from its first frame to its end, kept in one place so that a browser's
// animation frames can drive it one frame at a time.
struct GameRun {
  using Clock = std::chrono::steady_clock;

  CommandLine cl;
  engine::EngineOptions options;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<ScriptRunner> script;
  std::unique_ptr<Autoplay> bot;
  int botLevels = 0;  // the levels the bot has still to play
  bool keepEveryEvent = false;
  Window window;
  SafeAreaFeed safeAreaFeed;
  int status = 0;
  int frame = 0;
  Clock::time_point last = Clock::now();

  // Runs one frame; false when the run is over. A run with a frame count steps 1/60 s of game
  // time per frame as fast as it can; otherwise frames follow the clock.
  bool Step() {
    try {
      return Frame();
    } catch (const ScriptFailure& f) {
      std::fprintf(stderr, "poddrop: %s\n", f.message.c_str());
      status = 2;
    } catch (const engine::DataError& e) {
      std::fprintf(stderr, "poddrop: bad data: %s\n", e.what());
      status = 1;
      failedOnData = true;
    }
    return false;
  }

  // Makes the engine and starts the game in it; false, with the status set, when it cannot.
  bool Begin() {
    try {
      engine = std::make_unique<engine::Engine>(options);
    } catch (const std::runtime_error& e) {
      std::fprintf(stderr, "poddrop: %s\n", e.what());
      status = 1;
      return false;
    }
    engine::Engine& e = *engine;
    // A test or a bot run acts as a player who accepted, so it sees every event; a person in a
    // window is asked.
    const bool person = !cl.headless && !script && botLevels == 0;
    AnalyticsConsent::SetMode(
        AnalyticsConsent::ParseMode(cl.consent)
            .value_or(person ? AnalyticsConsent::Mode::Ask : AnalyticsConsent::Mode::Accept));
    if (cl.safeAreaGiven)
      e.safeArea = engine::ScreenInsets{static_cast<float>(cl.safeAreaTop),
                                        static_cast<float>(cl.safeAreaBottom)};
    safeAreaFeed = {};
    // A dump lists every event of the run; without one, memory keeps only the recent ones.
    if (keepEveryEvent) engine::ServiceEventLog::Current().KeepEverything();
    // The bot listens to this engine's events, so it is made with it.
    if (botLevels > 0) bot = std::make_unique<Autoplay>(botLevels, botChoices());
    try {
      PrepareGame(e, cl.ads.empty() ? std::nullopt : engine::ParseAdMode(cl.ads));
      // In a browser the check waits until the first frame is shown (a tenth of a second
      // there); a fault it finds still ends the run before play.
      checkDataLater = engine::FramesPacedByHost();
      if (!checkDataLater) e.CheckData();
      if (!cl.headless && !window.display && !OpenWindow(e, cl, window)) {
        status = 1;
        return false;
      }
      if (window.display && !DrawIn(e, cl, window)) {
        status = 1;
        return false;
      }
      InstallBackends(e, window.display.get());
      if (script) script->SetRenderer(window.renderer);
      BootGame(e, cl.scene.empty() ? kBootScene : cl.scene, [this] {
        // The level is chosen through the save, as a player's progress would; it is stored.
        if (cl.level > 0) engine->store().SetInt("CurrentLevel", cl.level - 1);
      });
    } catch (const engine::DataError& e) {
      std::fprintf(stderr, "poddrop: bad data: %s\n", e.what());
      status = 1;
      engine.reset();
      window.display.reset();
      return false;
    }
    return true;
  }

  Autoplay::Choices botChoices() const {
    return Autoplay::Choices{.watchAds = cl.ads == "watch",
                             .acceptOffers = cl.acceptOffers,
                             .playChallenges = cl.playChallenges};
  }

  // The end of the run: the screenshot, the quit hooks and the state dump.
  int Finish() {
    if (!failedOnData) {
      try {
        Wrap();
      } catch (const engine::DataError& e) {
        std::fprintf(stderr, "poddrop: bad data: %s\n", e.what());
        status = 1;
      }
    }
    engine.reset();
    window.display.reset();
    return status;
  }

 private:
  bool failedOnData = false;
  bool checkDataLater = false;

  bool Frame() {
    engine::Engine& e = *engine;
    if (e.quitRequested()) return false;
    if (cl.frames >= 0 && frame >= cl.frames) return false;
    ++frame;
    if (checkDataLater && e.frameCount() >= kFramesBeforeDataCheck) {
      checkDataLater = false;
      e.CheckData();
    }
    if (script && script->BeforeFrame(e) == ScriptRunner::Status::Failed)
      throw ScriptFailure{script->error()};
    if (bot) {
      bot->BeforeFrame(e);
      if (e.frameTime() > kBotSecondsPerLevel * cl.autoplay) {
        std::printf("autoplay: gave up after %.0f s of game time\n", e.frameTime());
        return false;
      }
    }
    if (e.quitRequested()) return false;
    const bool driven = script || bot;
    float dt = kFrameSeconds;
    const auto now = Clock::now();
    if (cl.frames < 0 && window.display && !driven) {
      dt = std::chrono::duration<float>(now - last).count();
      if (dt <= 0) dt = kFrameSeconds;
    }
    last = now;
    if (!cl.safeAreaGiven) safeAreaFeed.BeforeFrame(e);
    e.Frame(dt);
    if (e.store().readableAgain()) return StartOver();
    if (window.display && cl.frames < 0 && e.targetFrameRate > 0 && !engine::FramesPacedByHost()) {
      // Vsync normally paces the loop; this keeps it at the target when the driver does not.
      const auto budget = std::chrono::duration<double>(1.0 / e.targetFrameRate);
      const auto spent = Clock::now() - now;
      if (spent < budget * 0.9) std::this_thread::sleep_for(budget * 0.9 - spent);
    }
    return true;
  }

  // The save file that could not be read at start can be read and written now, while the
  // player plays without it: the game starts over from the progress it holds, in a new engine
  // that reads it as any start does. What was played without it is not kept, as was said.
  bool StartOver() {
    if (bot) botLevels = std::max(0, botLevels - bot->played());
    bot.reset();
    engine.reset();
    return Begin();
  }

  void Wrap() {
    if (!cl.screenshot.empty() && window.renderer) {
      std::string error;
      if (!window.renderer->SaveScreenshot(cl.screenshot, &error)) {
        std::fprintf(stderr, "poddrop: cannot write the screenshot %s: %s\n", cl.screenshot.c_str(),
                     error.c_str());
        status = 1;
      }
    }
    engine->RunQuitHooks();
    if (bot && !bot->allWon() && status == 0) status = 1;
    if (!cl.dumpState.empty()) {
      std::string error;
      if (!WriteStateDump(*engine, cl.dumpState, &error)) {
        std::fprintf(stderr, "poddrop: %s\n", error.c_str());
        status = 1;
      }
    }
  }
};

}  // namespace

int RunGame(const CommandLine& cl) {
  engine::Log::SetLevel(engine::ParseLogLevel(cl.logLevel).value_or(engine::LogLevel::Info));
  auto run = std::make_shared<GameRun>();
  run->cl = cl;
  engine::EngineOptions& options = run->options;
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

  bool dumps = !cl.dumpState.empty();
  if (!cl.script.empty()) {
    std::string error;
    const auto text = ReadTextFile(cl.script, &error);
    if (!text) {
      std::fprintf(stderr, "poddrop: %s\n", error.c_str());
      return 2;
    }
    ScriptParse parsed = ParseScript(*text, cl.script);
    if (!parsed.error.empty()) {
      std::fprintf(stderr, "poddrop: %s\n", parsed.error.c_str());
      return 2;
    }
    dumps = std::any_of(parsed.actions.begin(), parsed.actions.end(),
                        [](const ScriptAction& a) { return a.kind == ScriptAction::Kind::Dump; });
    run->script = std::make_unique<ScriptRunner>(std::move(parsed.actions), cl.script, nullptr);
  }
  run->keepEveryEvent = dumps;

  run->botLevels = cl.autoplay;

  if (!run->Begin()) return run->status;
  return engine::RunFrameLoop([run] { return run->Step(); }, [run] { return run->Finish(); });
}
