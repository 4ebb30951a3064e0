#pragma once
#include <vector>

#include "platform/Math.h"
#include "platform/input/Finger.h"

union SDL_Event;

namespace engine {

class Engine;
class Display;

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
  PointerPhase phase;
  Vector2 screen;  // pixels, origin bottom-left
  int pointerId = -1;
};

// Step 1 of the frame: window events and queued pointer events go to the UI first; presses the
// UI did not take are cast into the scene from the main camera and select what they hit.
class InputSystem {
 public:
  InputSystem(Engine& engine, Display* display);

  // Queues a pointer event for the next input step (automation and tests use this path too).
  void Inject(const PointerEvent& e) { queue_.push_back(e); }
  void Tap(Vector2 screen, int pointerId = -1);
  // Runs the input step now.
  void Process();
  // The last press that reached the scene, for tests.
  int scenePresses() const { return scenePresses_; }

 private:
  void Poll();
  void Translate(const SDL_Event& e);
  void Dispatch(const PointerEvent& e);
  void SelectInScene(const Finger& finger);

  Engine& engine_;
  Display* display_;  // null when headless; owned by the app, outlives the engine's systems
  std::vector<PointerEvent> queue_;
  std::vector<PointerEvent> work_;
  int scenePresses_ = 0;
};

InputSystem& InstallInput(Engine& engine, Display* display);
InputSystem* CurrentInput();
void RegisterInputTypes();

}  // namespace engine
