#include "platform/ui/CanvasLayout.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace engine {

std::vector<Canvas*> RootCanvasesInOrder(const Engine& engine) {
  std::vector<Canvas*> out;
  engine.ForEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    for (Canvas* c : o.GetComponents<Canvas>()) {
      if (c->enabled() && c->isRootCanvas()) out.push_back(c);
    }
  });
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  return out;
}

void UpdateCanvasLayout(Engine& engine) {
  for (Canvas* canvas : RootCanvasesInOrder(engine)) {
    Ref<Canvas> alive(canvas);
    canvas->rectTransform().PlaceTree();
    if (!alive) continue;
    WalkCanvas(*canvas, [](GameObject& o, const GroupState& groups) {
      for (Button* b : o.GetComponents<Button>()) b->UpdateTransition(groups.interactable);
      return true;
    });
  }
}

}  // namespace engine
