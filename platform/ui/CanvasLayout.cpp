/*
 * Runs the layout pass over the registered grids and root canvases.
 */
#include "platform/ui/CanvasLayout.h"

#include "platform/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasRegistry.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace engine {

const std::vector<Canvas*>& RootCanvasesInOrder(Engine& engine) {
  return CanvasRegistry::Of(engine).RootsInOrder(engine);
}

void UpdateCanvasLayout(Engine& engine) {
  CanvasRegistry& registry = CanvasRegistry::Of(engine);
  for (GridLayoutGroup* grid : registry.grids()) grid->CheckChildren();
  for (Canvas* canvas : registry.RootsInOrder(engine)) {
    // Refit comes before PlaceDirty because a new canvas size marks elements that PlaceDirty must
    // then place in the same pass.
    canvas->Refit();
    canvas->rectTransform().PlaceDirty();
  }
  registry.RefreshButtons();
}

}  // namespace engine
