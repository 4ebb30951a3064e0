#pragma once
#include <optional>

#include "platform/services/ServiceSettings.h"

namespace engine {

class Engine;

// Sets up the outside services' stand-ins for `engine`: reads their settings from
// data/services.json (a missing or malformed value is a DataError naming the file and the
// key), lets `adMode` override the ad network's mode, and drives the ad network and the
// analytics collection service from the frame loop, in the input step.
void InstallServices(Engine& engine, std::optional<AdMode> adMode = std::nullopt);

// Makes the services' components (the ad network's video player) known to the data loader;
// safe to call more than once.
void RegisterServiceTypes();

}  // namespace engine
