/*
 * Boots an engine with the UI for each test and builds canvases and boxes in it. SetUp has to run
 * first, because the other helpers work on the engine it creates.
 */
#include "tests/ui/UiWorld.h"

#include "platform/GameObject.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/UiSystem.h"

namespace ui_testing {

using namespace engine;

EngineOptions UiWorld::Options(const std::string& dataDir) {
  EngineOptions o = Defaults();
  o.dataDir = dataDir;
  o.screenWidth = 540;
  o.screenHeight = 960;
  return o;
}

void UiWorld::SetUp() {
  Boot(Options());
  InstallUi(*engine);
}

Canvas& UiWorld::MakeCanvas(const std::string& name, int sortingOrder) {
  GameObject& o = Make(name);
  Canvas& c = o.AddComponent<Canvas>();
  c.sortingOrder = sortingOrder;
  // Only the first canvas is kept here; later ones are reached through the returned reference.
  if (!canvas) canvas = &c;
  return c;
}

RectTransform& UiWorld::MakeRect(const std::string& name, Transform& parent, Vector2 anchorMin,
                                 Vector2 anchorMax, Vector2 pivot, Vector2 position, Vector2 size) {
  GameObject& o = Make(name, &parent);
  RectTransform& r = o.AddComponent<RectTransform>();
  r.SetAnchorMin(anchorMin);
  r.SetAnchorMax(anchorMax);
  r.SetPivot(pivot);
  r.SetSizeDelta(size);
  r.SetAnchoredPosition(position);
  return r;
}

void UiWorld::Resize(int width, int height) {
  engine->screenWidth = width;
  engine->screenHeight = height;
  // Lays the canvases out at once, so a test can read the new boxes without stepping a frame.
  UpdateCanvasLayout(*engine);
}

}  // namespace ui_testing
