#pragma once
#include <vector>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/CanvasGroup.h"

namespace engine {

class Canvas;
class Engine;

// The active, enabled root canvases in drawing order: by sorting order, then hierarchy order.
// Valid until the next call.
const std::vector<Canvas*>& RootCanvasesInOrder(Engine& engine);

// Brings every canvas up to date with what changed since the last pass: the screen, elements
// marked by a change of parent, activity or order, grids whose children moved. Runs before
// drawing and before each pointer event.
void UpdateCanvasLayout(Engine& engine);

// Visits a canvas's active objects in drawing order (parents before children, earlier siblings
// before later ones) with the groups in force at each; `visit(object, groups)` returns whether
// to go below the object.
template <class F>
void WalkCanvasFrom(GameObject& object, const GroupState& parent, F& visit) {
  if (!object.activeSelf()) return;
  const GroupState groups = ApplyGroups(parent, object);
  if (!visit(object, groups)) return;
  // By index into the live list: a visit that adds or removes children cannot leave the walk
  // holding a stale pointer.
  const std::vector<Transform*>& children = object.transform().children();
  for (size_t i = 0; i < children.size(); ++i)
    WalkCanvasFrom(children[i]->gameObject(), groups, visit);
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
