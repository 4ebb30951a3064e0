/*
 * Turns SDL events and injected pointer events into UI and scene presses. Process gathers window
 * events into the queue, then dispatches the batch in order: the event system, if there is one,
 * sees each pointer event first, and a press it declines is raycast from the main camera.
 * InstallInput hooks this into the engine's input step.
 */
#include "platform/input/InputSystem.h"

#include <SDL.h>

#include <memory>

#include "platform/Engine.h"
#include "platform/Register.h"
#include "platform/input/TouchSelectable.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"

namespace engine {

InputSystem::InputSystem(Engine& engine, Display* display) : engine_(engine), display_(display) {}

void InputSystem::Tap(Vector2 screen, int pointerId) {
  // Press and release are queued together, so the same input step handles both in order.
  Inject({PointerPhase::Down, screen, pointerId});
  Inject({PointerPhase::Up, screen, pointerId});
}

void InputSystem::Process() {
  if (display_) Poll();
  // Swapping the queues lets handlers inject events while the loop runs: those land in queue_ and
  // wait for the next call, and the loop's iterators stay valid.
  work_.swap(queue_);
  for (const PointerEvent& e : work_) Dispatch(e);
  work_.clear();
}

void InputSystem::Poll() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Translate(e);
}

void InputSystem::Translate(const SDL_Event& e) {
  const auto window = [&](float x, float y) { return display_->WindowToScreen({x, y}); };
  switch (e.type) {
    case SDL_QUIT:
      engine_.RequestQuit();
      break;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
        engine_.RequestQuit();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) display_->SyncScreenSize(engine_);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches arrive as finger events of their own; SDL's copies of them as mouse clicks
      // would press twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      queue_.push_back({e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                        window(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                        -1});
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      queue_.push_back({PointerPhase::Move,
                        window(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                        -1});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      int w = 0, h = 0;
      // SDL gives finger positions as fractions of the window, so 0.5 across an 800-wide window is
      // 400 before the conversion to screen pixels.
      SDL_GetWindowSize(display_->window(), &w, &h);
      const PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                 : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                          : PointerPhase::Move;
      // The mask keeps the low 31 bits of SDL's 64-bit finger id, so a touch never gets the
      // mouse's -1.
      queue_.push_back(
          {phase, window(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h)),
           static_cast<int>(e.tfinger.fingerId & 0x7fffffff)});
      break;
    }
    default:
      break;
  }
}

void InputSystem::Dispatch(const PointerEvent& e) {
  EventSystem* ui = CurrentEventSystem();
  switch (e.phase) {
    case PointerPhase::Down: {
      // Only a press can fall through to the scene; without an event system each one does.
      const bool taken = ui && ui->PointerDown(e.screen, e.pointerId);
      if (!taken) SelectInScene({e.pointerId, e.screen, engine_.unscaledTime()});
      break;
    }
    case PointerPhase::Move:
      if (ui) ui->PointerMove(e.screen, e.pointerId);
      break;
    case PointerPhase::Up:
      if (ui) ui->PointerUp(e.screen, e.pointerId);
      break;
  }
}

void InputSystem::SelectInScene(const Finger& finger) {
  Camera* camera = Camera::main();
  if (!camera) return;
  const Ray ray = camera->ScreenPointToRay(finger.screenPosition);
  RaycastHit hit;
  if (!Physics::Raycast(ray.origin, ray.direction, hit)) return;
  if (!hit.collider) return;
  // Counts each press whose ray hit a collider, whether or not a selectable is found on it or
  // above it.
  ++scenePresses_;
  if (auto* selectable = hit.collider->gameObject().GetComponentInParent<TouchSelectable>()) {
    selectable->Select(finger);
  }
}

InputSystem& InstallInput(Engine& engine, Display* display) {
  // A later call installs a new input system but must not add a second step, or input would run
  // twice a frame. The lambda looks the instance up when it runs instead of holding one.
  const bool first = engine.FindExtension<InputSystem>() == nullptr;
  InputSystem& self = engine.SetExtension(std::make_unique<InputSystem>(engine, display));
  if (first) {
    engine.AddSystem(FrameStep::Input, [&engine] {
      if (InputSystem* input = engine.FindExtension<InputSystem>()) input->Process();
    });
  }
  return self;
}

InputSystem* CurrentInput() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->FindExtension<InputSystem>() : nullptr;
}

void RegisterInputTypes() {
  RegisterType<TouchSelectable>("TouchSelectable");
}

}  // namespace engine
