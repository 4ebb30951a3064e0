#pragma once
#include "platform/Math.h"
#include "platform/Ref.h"

namespace engine {

class GameObject;

// One pointer's event, as the handlers receive it. Positions are screen pixels, origin at the
// bottom left. The mouse is pointer -1; touches count from 0.
struct PointerEventData {
  int pointerId = -1;
  Vector2 position{0, 0};
  Vector2 pressPosition{0, 0};
  // The element under the pointer that was hit.
  Ref<GameObject> pointerCurrentRaycast;
  // The object that took the press (its down or click handler).
  Ref<GameObject> pointerPress;
  // The element hit by the press, before looking up the hierarchy.
  Ref<GameObject> rawPointerPress;
  // The deepest element the pointer is over.
  Ref<GameObject> pointerEnter;
  bool eligibleForClick = false;
};

// Any component may take pointer events by implementing these; an event goes to the first
// object, from the element hit up through its parents, that has a handler of its kind, and to
// every enabled handler of that kind on it.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
// Enter and exit go to each object the pointer comes onto or leaves, not up the hierarchy.
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

}  // namespace engine
