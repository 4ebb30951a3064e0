#pragma once
#include <vector>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/CanvasGroup.h"

namespace engine {

class Canvas;
class Engine;

// The active, enabled root canvases in drawing order: by sorting order, then hierarchy order.
std::vector<Canvas*> RootCanvasesInOrder(const Engine& engine);

// Places every element of every canvas (sizes from the screen, anchors, grids) and brings the
// buttons' colour transitions up to date. Runs before drawing and before each pointer event.
void UpdateCanvasLayout(Engine& engine);

// Visits a canvas's active objects in drawing order (parents before children, earlier siblings
// before later ones) with the groups in force at each; `visit(object, groups)` returns whether
// to go below the object.
template <class F>
void WalkCanvasFrom(GameObject& object, const GroupState& parent, F& visit) {
  if (!object.activeSelf()) return;
  const GroupState groups = ApplyGroups(parent, object);
  if (!visit(object, groups)) return;
  // Children may be added or removed by what runs during the walk; walk a snapshot.
  std::vector<Ref<GameObject>> children;
  children.reserve(object.transform().children().size());
  for (Transform* c : object.transform().children()) children.emplace_back(&c->gameObject());
  for (auto& c : children) {
    if (GameObject* o = c.Get()) WalkCanvasFrom(*o, groups, visit);
  }
}

template <class F>
void WalkCanvas(Canvas& canvas, F&& visit);

}  // namespace engine

#include "platform/ui/Canvas.h"

namespace engine {
template <class F>
void WalkCanvas(Canvas& canvas, F&& visit) {
  GameObject& root = canvas.gameObject();
  if (!root.activeInHierarchy()) return;
  GroupState above;
  if (const Transform* p = root.transform().parent()) above = GroupStateOf(p->gameObject());
  WalkCanvasFrom(root, above, visit);
}
}  // namespace engine
