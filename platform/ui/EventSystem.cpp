/*
 * Hit-tests the canvases and sends pointer events to handler components on the hit object or its
 * parents. Presses, moves and releases each run the layout pass before the raycast, so that hits
 * match the current layout. What must last between calls lives in one Pointer entry per id:
 * PointerDown records the object that took the press, and PointerUp uses it for the release and a
 * possible click, then clears it.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"

namespace engine {

namespace {

template <class H>
bool HasHandler(const GameObject& o) {
  for (const auto& c : o.components()) {
    if (c->Is<H>() && c->isActiveAndEnabled()) return true;
  }
  return false;
}

// Calls every enabled handler of kind H on the object; false when it has none.
template <class H, class Fn>
bool Execute(GameObject* o, Fn&& fn) {
  if (!o) return false;
  // Collected before the first call, since a handler may add, remove or disable components; each
  // target is checked again just before its turn.
  std::vector<Ref<Component>> targets;
  for (const auto& c : o->components()) {
    if (c->Is<H>() && c->isActiveAndEnabled()) targets.emplace_back(c.get());
  }
  for (auto& r : targets) {
    if (Component* c = r.Get(); c && c->isActiveAndEnabled()) fn(*ComponentAs<H>(c));
  }
  return !targets.empty();
}

template <class H>
GameObject* FindHandler(GameObject* start) {
  for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent()) {
    if (HasHandler<H>(t->gameObject())) return &t->gameObject();
  }
  return nullptr;
}

std::vector<GameObject*> Chain(GameObject* leaf) {
  std::vector<GameObject*> out;
  for (Transform* t = leaf ? &leaf->transform() : nullptr; t; t = t->parent()) {
    out.push_back(&t->gameObject());
  }
  return out;
}

}  // namespace

EventSystem* EventSystem::current() {
  return CurrentEventSystem();
}

std::vector<GameObject*> EventSystem::RaycastAll(const Vector2& screen) {
  std::vector<GameObject*> hits;
  for (Canvas* canvas : RootCanvasesInOrder(engine_)) {
    WalkCanvas(*canvas, [&](GameObject& o, const GroupState& groups) {
      // Goes on into the subtree, as a nested group that ignores its parents can take presses
      // again.
      if (!groups.blocksRaycasts) return true;
      bool hit = false;
      o.ForEachComponent<Graphic>([&](Graphic& g) {
        hit = hit || (g.enabled() && g.raycastTarget() && g.ContainsScreenPoint(screen));
      });
      if (hit) hits.push_back(&o);
      return true;
    });
  }
  // The walk follows drawing order, so the last hit is the topmost.
  std::reverse(hits.begin(), hits.end());
  return hits;
}

GameObject* EventSystem::RaycastTop(const Vector2& screen) {
  auto hits = RaycastAll(screen);
  return hits.empty() ? nullptr : hits.front();
}

void EventSystem::UpdateHover(Pointer& p, GameObject* enter) {
  const std::vector<GameObject*> chain = Chain(enter);
  std::vector<Ref<GameObject>> old;
  old.swap(p.hovered);
  p.data.pointerEnter = enter;
  // Exits go out before enters, and objects in both chains get neither. Moving between two
  // children of a panel exits the first and enters the second, while the panel stays hovered.
  for (auto& h : old) {
    GameObject* o = h.Get();
    if (o && std::find(chain.begin(), chain.end(), o) == chain.end())
      Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& x) { x.OnPointerExit(p.data); });
  }
  for (GameObject* o : chain) {
    const bool was =
        std::any_of(old.begin(), old.end(), [o](const Ref<GameObject>& r) { return r.Get() == o; });
    p.hovered.emplace_back(o);
    if (!was)
      Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& x) { x.OnPointerEnter(p.data); });
  }
}

bool EventSystem::PointerDown(const Vector2& screen, int pointerId) {
  UpdateCanvasLayout(engine_);
  Pointer& p = pointers_[pointerId];
  p.data.pointerId = pointerId;
  p.data.position = screen;
  p.data.pressPosition = screen;
  GameObject* hit = RaycastTop(screen);
  p.data.pointerCurrentRaycast = hit;
  // Hover comes first, so a touch enters the object before pressing it.
  UpdateHover(p, hit);
  p.pressed = true;
  p.taken = hit != nullptr;
  p.data.eligibleForClick = true;
  p.data.rawPointerPress = hit;
  GameObject* pressed = FindHandler<IPointerDownHandler>(hit);
  // Without a press handler the nearest click handler is remembered instead, so an object that
  // handles only clicks can still be clicked.
  p.data.pointerPress = pressed ? pressed : FindHandler<IPointerClickHandler>(hit);
  if (pressed)
    Execute<IPointerDownHandler>(pressed, [&](IPointerDownHandler& h) { h.OnPointerDown(p.data); });
  return p.taken;
}

void EventSystem::PointerMove(const Vector2& screen, int pointerId) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) {
    if (pointerId >= 0) return;  // a touch exists only while it is down
    it = pointers_.emplace(pointerId, Pointer{}).first;
    it->second.data.pointerId = pointerId;
  }
  UpdateCanvasLayout(engine_);
  Pointer& p = it->second;
  p.data.position = screen;
  GameObject* hit = RaycastTop(screen);
  p.data.pointerCurrentRaycast = hit;
  UpdateHover(p, hit);
}

bool EventSystem::PointerUp(const Vector2& screen, int pointerId) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end() || !it->second.pressed) return false;
  UpdateCanvasLayout(engine_);
  Pointer& p = it->second;
  p.data.position = screen;
  GameObject* hit = RaycastTop(screen);
  p.data.pointerCurrentRaycast = hit;
  const bool taken = p.taken;
  GameObject* pressed = p.data.pointerPress.Get();
  if (pressed)
    Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
  // Read again, because a release handler may have destroyed the object.
  pressed = p.data.pointerPress.Get();
  // The lookup climbs from what lies under the release, so letting go over another child of the
  // pressed object can still click it. A handler can prevent the click by clearing
  // eligibleForClick.
  if (pressed && p.data.eligibleForClick && FindHandler<IPointerClickHandler>(hit) == pressed) {
    Execute<IPointerClickHandler>(pressed,
                                  [&](IPointerClickHandler& h) { h.OnPointerClick(p.data); });
  }
  p.data.eligibleForClick = false;
  p.data.pointerPress.Reset();
  p.data.rawPointerPress.Reset();
  p.pressed = false;
  p.taken = false;
  // A lifted touch exits everything and is forgotten; the mouse keeps its entry and goes on
  // hovering.
  if (pointerId >= 0) {
    UpdateHover(p, nullptr);
    pointers_.erase(pointerId);
  } else {
    UpdateHover(p, hit);
  }
  return taken;
}

void EventSystem::CancelAll() {
  // The map is emptied before the exits go out, so a handler asking about a pointer finds none. No
  // release or click is sent.
  std::map<int, Pointer> pointers;
  pointers.swap(pointers_);
  for (auto& [id, p] : pointers) {
    p.data.pointerPress.Reset();
    UpdateHover(p, nullptr);
  }
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return false;
  // Casts afresh at the stored position, without running a layout pass first.
  return RaycastTop(it->second.data.position) != nullptr;
}

bool EventSystem::IsPointerPressOnUi(int pointerId) const {
  auto it = pointers_.find(pointerId);
  // Depends on what the press hit, wherever the pointer has moved since.
  return it != pointers_.end() && it->second.pressed && it->second.taken;
}

}  // namespace engine
