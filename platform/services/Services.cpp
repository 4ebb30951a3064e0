/*
 * Connects the ad network and the analytics collection service to an engine's frame loop, and
 * registers the video screen's component type.
 */
#include "platform/services/Services.h"

#include "platform/Engine.h"
#include "platform/Register.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/AdVideoScreen.h"
#include "platform/services/AnalyticsCollectionService.h"

namespace engine {

void InstallServices(Engine& engine, std::optional<AdMode> adMode) {
  AdNetwork& network = AdNetwork::Of(engine);
  // Comes before the installed check, so a repeated call can still change the mode; the other
  // settings are kept.
  if (adMode) {
    AdNetworkSettings settings = network.settings();
    settings.mode = *adMode;
    network.SetSettings(settings);
  }
  AnalyticsCollectionService::Of(engine);
  // A second system would tick both services twice a frame.
  if (network.installed()) return;
  network.MarkInstalled();
  engine.AddSystem(FrameStep::Input, [&engine] {
    AdNetwork::Of(engine).Tick(engine.unscaledDeltaTime());
    AnalyticsCollectionService::Of(engine).Tick();
  });
}

void RegisterServiceTypes() {
  RegisterType<AdVideoScreen>("AdVideoScreen");
}

}  // namespace engine
