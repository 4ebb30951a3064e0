#include "platform/services/HapticsService.h"

#include <algorithm>
#include <memory>

#include "platform/Engine.h"
#include "platform/services/PerEngine.h"

namespace engine {

// Tied to the engine's run, so one game's record never leaks into the next.
HapticsService& HapticsService::Current() {
  return services_detail::PerEngine<HapticsService>(
      [] { return std::make_unique<HapticsService>(); });
}

void HapticsService::Play(HapticKind kind) {
  if (static_cast<size_t>(kind) >= EnumNames<HapticKind>::names.size()) return;
  played_.push_back(kind);
}

int HapticsService::Count(HapticKind kind) const {
  return static_cast<int>(std::count(played_.begin(), played_.end(), kind));
}

}  // namespace engine
