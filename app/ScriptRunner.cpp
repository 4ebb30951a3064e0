/*
 * Plays a script across frames by turning its actions into pointer events, files and waits. Each
 * call first settles what an earlier one left, a due release or an unfinished wait, and then runs
 * actions until one needs a frame to pass. A press and its release fall in different calls, linked
 * by releasePending_ and releaseAt_. Screenshots and dumps do not yield, so several can run in one
 * call.
 */
#include "app/ScriptRunner.h"

#include <signal.h>
#include <unistd.h>

#include "app/ObjectPaths.h"
#include "app/StateDump.h"
#include "foundation/LoadingManager.h"
#include "platform/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {
using Kind = ScriptAction::Kind;
// Far longer than any load of the game's own scenes takes.
constexpr double kReadySeconds = 10;
}  // namespace

// Returns Failed so that a caller can record the reason and leave in one statement.
ScriptRunner::Status ScriptRunner::Fail(const ScriptAction& a, const std::string& why) {
  error_ = fileName_ + ":" + std::to_string(a.line) + ": " + why;
  return Status::Failed;
}

bool ScriptRunner::ScreenPointOf(engine::Engine& engine, const std::string& path,
                                 engine::Vector2& out, std::string& why) const {
  std::string plain;
  size_t index = 0;
  if (!SplitIndexedPath(path, plain, index)) {
    why = "'" + path + "' does not end in #N with N a whole number";
    return false;
  }
  const std::vector<engine::GameObject*> found = ActiveObjectsAt(engine, plain);
  // Indexes count from 0: with two objects at the path, #1 is the last that exists and #2 fails
  // here.
  if (index >= found.size()) {
    why = found.empty() ? "no active object at path '" + plain + "'"
                        : "'" + path + "' asks for #" + std::to_string(index) + " but only " +
                              std::to_string(found.size()) + " active objects share that path";
    return false;
  }
  engine::GameObject* o = found[index];
  if (auto* rect = o->GetComponent<engine::RectTransform>()) {
    const auto corners = rect->GetWorldCorners();
    // The midpoint of corners 0 and 2: (100, 200) and (300, 260) give (200, 230).
    out = (engine::Vector2(corners[0]) + engine::Vector2(corners[2])) * 0.5f;
    return true;
  }
  engine::Camera* camera = engine::Camera::main();
  if (!camera) {
    why = "'" + path + "' is not a UI object and there is no camera to find it on screen";
    return false;
  }
  out = engine::Vector2(camera->WorldToScreenPoint(o->transform().position()));
  return true;
}

// The boot scene adds the game's scenes in its first frame, or over a few when it loads them in
// the background; their objects start in that same frame. Before then there is nothing to tap.
bool ScriptRunner::GameReady(engine::Engine& engine) {
  if (engine.frameCount() == 0 || engine.scenesLoading()) return false;
  const auto* loading = engine.FindObjectOfType<ZintGames::LoadingManager>();
  if (!loading) return true;  // started in a scene of its own choosing (--scene)
  if (!engine.GetSceneByName(loading->InitialScene)) return false;
  for (const std::string& name : loading->PermanentScene) {
    if (!engine.GetSceneByName(name)) return false;
  }
  return true;
}

ScriptRunner::Status ScriptRunner::BeforeFrame(engine::Engine& engine) {
  if (!ready_) {
    if (!GameReady(engine)) {
      // An empty script has no line to blame, so it keeps waiting instead of failing.
      if (engine.frameTime() > kReadySeconds && !actions_.empty())
        return Fail(actions_.front(), "the game's scenes did not load within " +
                                          std::to_string(static_cast<int>(kReadySeconds)) +
                                          " s of game time");
      return Status::Running;
    }
    ready_ = true;
  }
  engine::InputSystem* input = engine::CurrentInput();
  // A negative waitUntil_ means no wait is running, so this releases a tap or a touch; a hold's
  // release waits for its time below. Returning at once keeps the next action out of the frame
  // that carries the release.
  if (releasePending_ && waitUntil_ < 0) {
    input->Inject({engine::PointerPhase::Up, releaseAt_, 0});
    releasePending_ = false;
    return Status::Running;
  }
  if (waitUntil_ >= 0) {
    // The small slack keeps rounding in the frame time from costing another frame: a wait until
    // 2.0 ends at 1.9999999.
    if (engine.frameTime() + 1e-6 < waitUntil_) return Status::Running;
    waitUntil_ = -1;
    // A hold ends here with its release and yields; a plain wait goes straight on to the next
    // actions in this same call.
    if (releasePending_) {
      input->Inject({engine::PointerPhase::Up, releaseAt_, 0});
      releasePending_ = false;
      return Status::Running;
    }
  }
  while (next_ < actions_.size()) {
    // next_ moves on before the action runs, so an action that returns early is not played again
    // by the next call.
    const ScriptAction& a = actions_[next_++];
    switch (a.kind) {
      case Kind::Wait:
        // Even "wait 0" returns here, so it ends at the next call at the earliest.
        waitUntil_ = engine.frameTime() + a.seconds;
        return Status::Running;
      case Kind::Tap:
      case Kind::Hold: {
        engine::Vector2 at;
        std::string why;
        if (!ScreenPointOf(engine, a.path, at, why)) return Fail(a, why);
        input->Inject({engine::PointerPhase::Down, at, 0});
        releasePending_ = true;
        releaseAt_ = at;
        // The time set here delays the release: a hold of 0.5 s pressed at 3.0 is let go in the
        // first call from 3.5 on.
        if (a.kind == Kind::Hold) waitUntil_ = engine.frameTime() + a.seconds;
        return Status::Running;
      }
      case Kind::Touch: {
        float scale = 1;
        if (auto* canvas = engine.FindObjectOfType<engine::Canvas>()) scale = canvas->scaleFactor();
        // Scales canvas units to screen units: (100, 50) at a factor of 2 becomes (200, 100).
        // Without a canvas the factor stays 1.
        const engine::Vector2 at = a.point * scale;
        input->Inject({engine::PointerPhase::Down, at, 0});
        releasePending_ = true;
        releaseAt_ = at;
        return Status::Running;
      }
      case Kind::Screenshot: {
        if (!renderer_) return Fail(a, "screenshot needs a window; run without --headless");
        std::string why;
        if (!renderer_->SaveScreenshot(a.path, &why)) return Fail(a, why);
        break;
      }
      case Kind::Dump: {
        std::string why;
        if (!WriteStateDump(engine, a.path, &why)) return Fail(a, why);
        break;
      }
      case Kind::Quit:
        // Skips whatever follows the quit, so further calls find nothing left to run.
        next_ = actions_.size();
        engine.RequestQuit();
        return Status::Done;
      case Kind::Kill:
#ifdef __EMSCRIPTEN__
        return Fail(a, "kill ends a process, and a page has none to end");
#else
        // The end a phone gives a game in the background: at once, with nothing written after.
        ::kill(::getpid(), SIGKILL);
        return Status::Done;
#endif
    }
  }
  // Reached once the list has run out. A script ending in a tap takes three calls to get here: the
  // press, the release, then this.
  return Status::Done;
}
