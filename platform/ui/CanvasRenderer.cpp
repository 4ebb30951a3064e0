/*
 * Rebuilds the draw list by running the layout pass, then walking each root canvas so that its
 * enabled graphics draw into the list.
 */
#include "platform/ui/CanvasRenderer.h"

#include "platform/Engine.h"
#include "platform/Layers.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"

namespace engine {

void BuildCanvasDrawList(Engine& engine, DrawList2D& list) {
  list.Clear();
  UpdateCanvasLayout(engine);
  for (Canvas* canvas : RootCanvasesInOrder(engine)) {
    WalkCanvas(*canvas, [&](GameObject& o, const GroupState& groups) {
      // A fully faded subtree draws nothing, models included.
      if (groups.alpha <= 0) return false;
      if (!o.GetComponent<RectTransform>()) {
        // The walk does not go below a model; other objects without a rect transform are passed
        // through to their children.
        if (o.layer == LayerMask::UI) {
          list.Object3D(o);
          return false;
        }
        return true;
      }
      bool placed = false;
      Matrix4 toScreen(1);
      o.ForEachComponent<Graphic>([&](Graphic& g) {
        if (!g.enabled()) return;
        // The matrix is fetched once per object, and only if it has an enabled graphic.
        if (!placed) toScreen = o.transform().localToWorldMatrix();
        placed = true;
        g.Draw({list, toScreen, groups.alpha});
      });
      return true;
    });
  }
  SpriteLibrary::Get().EndPass();
}

}  // namespace engine
