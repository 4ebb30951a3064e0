#pragma once
#include <map>
#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/ui/PointerHandlers.h"

namespace engine {

class Engine;
class GameObject;

// Turns pointer presses, moves and releases into the UI's pointer events. The topmost element
// under the pointer that takes presses (a raycast-target image or label on an active canvas,
// below no group that lets presses through) takes the press; the release goes to the object
// that took it, and a click follows when the pointer is released over that same object. Enter
// and exit follow the pointer from element to element. A touch (pointer id 0 and up) enters
// when pressed and exits when released; the mouse (-1) hovers.
class EventSystem {
 public:
  explicit EventSystem(Engine& engine) : engine_(engine) {}
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The running engine's event system (made by InstallUi), or null.
  static EventSystem* current();

  // Each returns whether the UI took the press: true when an element was hit by it.
  bool PointerDown(const Vector2& screen, int pointerId = -1);
  bool PointerUp(const Vector2& screen, int pointerId = -1);
  void PointerMove(const Vector2& screen, int pointerId = -1);
  // Forgets every pointer (exits are sent).
  void CancelAll();

  // The raycast targets under a point, topmost first.
  std::vector<GameObject*> RaycastAll(const Vector2& screen);
  GameObject* RaycastTop(const Vector2& screen);
  // Whether the pointer is over a UI element at its last known position.
  bool IsPointerOverGameObject(int pointerId = -1);
  // Whether the pointer is held down on the UI.
  bool IsPointerPressOnUi(int pointerId = -1) const;

 private:
  struct Pointer {
    PointerEventData data;
    std::vector<Ref<GameObject>> hovered;  // the entered object and its parents
    bool pressed = false;
    bool taken = false;
  };
  void UpdateHover(Pointer& p, GameObject* enter);

  Engine& engine_;
  std::map<int, Pointer> pointers_;
};

}  // namespace engine
