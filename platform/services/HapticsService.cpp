/*
 * Requests go into a bounded list, oldest first, and nothing is kept until RecordPlayed sets a
 * limit above zero.
 */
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
  // Drops a value cast from outside the enum, such as 7; the names cover 0 to 6.
  if (static_cast<size_t>(kind) >= EnumNames<HapticKind>::names.size()) return;
  // Must come before the trim below, where a zero limit would erase from an empty list.
  if (recordLimit_ == 0) return;
  if (played_.size() >= recordLimit_) played_.erase(played_.begin());
  played_.push_back(kind);
}

void HapticsService::RecordPlayed(size_t limit) {
  recordLimit_ = limit;
  if (played_.size() > limit)
    played_.erase(played_.begin(), played_.end() - static_cast<std::ptrdiff_t>(limit));
}

int HapticsService::Count(HapticKind kind) const {
  return static_cast<int>(std::count(played_.begin(), played_.end(), kind));
}

}  // namespace engine
