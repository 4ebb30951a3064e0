#include "tools/monkey/ChildRun.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "foundation/UserDataManager.h"
#include "game/GameStart.h"
#include "platform/DataError.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "tools/monkey/MonkeyPlayer.h"
#include "tools/monkey/Progress.h"
#include "tools/monkey/Screen.h"
#include "tools/monkey/Wire.h"

namespace monkey {

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
// Frames between two signs of life, and between two looks for a stuck game between actions.
constexpr int64_t kBeatFrames = 30;
constexpr int64_t kLookFrames = 15;

void Emit(std::string_view tag, const std::string& rest = "") {
  std::fwrite(tag.data(), 1, tag.size(), stdout);
  if (!rest.empty()) {
    std::fputc(' ', stdout);
    std::fwrite(rest.data(), 1, rest.size(), stdout);
  }
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

Values StoreValues(const engine::Store& store) {
  Values out;
  for (const auto& entry : store.All()) out[entry.key] = Canon(entry.value);
  return out;
}

std::string Changes(bool clearAll, const std::vector<engine::StoreChange>& changes) {
  std::string out = clearAll ? "clear" : "";
  for (const auto& c : changes) {
    if (!out.empty()) out += ' ';
    out += Escape(c.key);
    if (c.value) out += "=" + Escape(Canon(*c.value));
  }
  return out;
}

void EmitCommit(bool clearAll, const std::vector<engine::StoreChange>& changes, bool done) {
  if (done) {
    Emit(kDone);
  } else {
    Emit(kBegin, Changes(clearAll, changes));
  }
}

// The frame a planted fault strikes at, some seconds into play.
constexpr int64_t kFaultFrame = 240;

void PlantFault(engine::Engine& e, const std::string& fault) {
  if (fault == "crash") std::raise(SIGSEGV);
  if (fault == "hang") {
    for (;;) pause();
  }
  if (fault == "unlogged") {
    const std::string text = e.store().GetString("CurrencyKey", "0");
    e.store().SetString("CurrencyKey", std::to_string(std::atoll(text.c_str()) + 7));
  }
}

std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string FrameAndTime(const engine::Engine& e) {
  return std::to_string(e.frameCount()) + " " + Number(e.time());
}

// Plays the game until the player quits or the game time is up; the quit hooks run as the
// program runs them.
void Play(engine::Engine& e, const ChildOptions& o) {
  ScriptRunner runner({}, "actions", nullptr);
  MonkeyPlayer player(o.playerSeed);
  Progress progress(e);
  e.store().SetCommitObserver(
      [&progress](bool clearAll, const std::vector<engine::StoreChange>& changes, bool done) {
        EmitCommit(clearAll, changes, done);
        if (done) progress.NoteCommit(changes);
      });
  // The store outlives the player's progress, and writes as it closes.
  struct Restore {
    engine::Store& store;
    ~Restore() { store.SetCommitObserver(EmitCommit); }
  } restore{e.store()};
  std::vector<std::string> popups;
  // The popups that opened since the last look, for the monkey's figures of what was reached.
  auto look = [&popups, &e]() {
    Screen screen = LookAt(e);
    for (const std::string& name : screen.popups) {
      if (std::find(popups.begin(), popups.end(), name) == popups.end()) Emit(kPopup, name);
    }
    popups = screen.popups;
    return screen;
  };
  bool ready = false;
  bool quitting = false;
  // A stuck or frozen game ends the run: nothing more can happen in it.
  auto judge = [&quitting](const std::optional<Progress::Verdict>& verdict) {
    if (!verdict) return;
    Emit(kViolation, verdict->kind + " " + Escape(verdict->message));
    if (verdict->ends) quitting = true;
  };
  size_t actions = 0;
  auto queue = [&](const std::string& line) {
    ScriptParse parsed = ParseScript(line, "actions");
    if (!parsed.error.empty() || parsed.actions.size() != 1) {
      Emit(kViolation, "monkey-error " +
                           Escape("the player made a bad action '" + line + "': " + parsed.error));
      quitting = true;
      parsed = ParseScript("quit", "actions");
    }
    ScriptAction action = parsed.actions.front();
    action.line = static_cast<int>(++actions);
    runner.Append(std::move(action));
    Emit(kAction, FrameAndTime(e) + " " + Escape(line));
  };
  while (!e.quitRequested()) {
    ScriptRunner::Status status = runner.BeforeFrame(e);
    if (status == ScriptRunner::Status::Done && !e.quitRequested()) {
      if (!ready) {
        ready = true;
        const auto* user = UserDataManager::Instance();
        Emit(kReady, std::to_string(e.frameCount()) + " " + Number(user ? user->Currency() : 0));
      }
      const Screen screen = look();
      if (!quitting) judge(progress.Look(e, screen, e.time()));
      if (quitting || e.time() >= o.seconds) {
        quitting = true;
        queue("quit");
      } else {
        queue(player.Next(screen, progress, e.time()));
      }
      status = runner.BeforeFrame(e);
    }
    if (status == ScriptRunner::Status::Failed) {
      Emit(kViolation, "monkey-error " + Escape(runner.error()));
      break;
    }
    if (e.quitRequested()) break;
    e.Frame(kFrameSeconds);
    const int64_t frame = e.frameCount();
    if (ready && frame == kFaultFrame) PlantFault(e, o.fault);
    if (frame % kBeatFrames == 0) Emit(kBeat, FrameAndTime(e));
    if (ready && !quitting && frame % kLookFrames == 0) {
      judge(progress.Look(e, look(), e.time()));
    }
  }
  e.RunQuitHooks();
  Emit(kFinal, EncodeValues(StoreValues(e.store())));
}

}  // namespace

int RunChild(const ChildOptions& o) {
  // Each message goes out in one write, so what a kill leaves in the pipe is whole messages.
  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  engine::EngineOptions options;
  options.dataDir = o.dataDir;
  options.headless = true;
  options.seed = o.gameSeed;
  options.savePath = (std::filesystem::path(o.saveDir) / "save.db").string();
  std::unique_ptr<engine::Engine> e;
  try {
    e = std::make_unique<engine::Engine>(options);
  } catch (const std::runtime_error& error) {
    Emit(kViolation, "start-failed " + Escape(error.what()));
    return 3;
  }
  Emit(kOpen, EncodeValues(StoreValues(e->store())));
  e->store().SetCommitObserver(EmitCommit);
  int64_t frame = 0;
  try {
    // "player" is the mode of the game's own data, as the program runs without --ads.
    PrepareGame(*e, o.ads.empty() || o.ads == "player" ? std::nullopt : engine::ParseAdMode(o.ads));
    e->CheckData();
    InstallBackends(*e, nullptr);
    e->LoadScene(kBootScene);
    Play(*e, o);
    frame = e->frameCount();
  } catch (const engine::DataError& error) {
    Emit(kViolation, "data-error " + Escape(error.what()));
    return 3;
  } catch (const std::exception& error) {
    Emit(kViolation, "exception " + Escape(error.what()));
    return 3;
  }
  // The store writes what is left as it closes, and says so through the observer.
  e.reset();
  Emit(kEnd, std::to_string(frame));
  return 0;
}

}  // namespace monkey
