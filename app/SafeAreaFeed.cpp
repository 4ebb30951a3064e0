#include "app/SafeAreaFeed.h"

#include "platform/BrowserHost.h"
#include "platform/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasRegistry.h"

void SafeAreaFeed::BeforeFrame(engine::Engine& e) {
  const int version = engine::HostSafeAreaVersion();
  if (version == 0) return;
  if (version == version_ && e.screenWidth == width_ && e.screenHeight == height_) return;
  // Canvas units are the UI's: the first canvas up (the game's one) says how many the screen's
  // height holds. Before the UI has loaded there is none, and the next frame tries again.
  const auto& canvases = engine::CanvasRegistry::Of(e).RootsInOrder(e);
  if (canvases.empty()) return;
  const auto w = static_cast<float>(e.screenWidth);
  const auto h = static_cast<float>(e.screenHeight);
  const float scale = canvases.front()->ComputeScaleFactor(w, h);
  if (scale <= 0 || h <= 0) return;
  const engine::HostSafeArea area = engine::ReadHostSafeArea();
  const float units = h / scale;
  e.safeArea = engine::ScreenInsets{area.top * units, area.bottom * units};
  version_ = area.version;
  width_ = e.screenWidth;
  height_ = e.screenHeight;
}
