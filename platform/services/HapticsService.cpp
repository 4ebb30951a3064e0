#include "platform/services/HapticsService.h"

#include <algorithm>
#include <memory>

#include "platform/Engine.h"

namespace engine {

namespace {
struct Slot {
  std::unique_ptr<HapticsService> service;
  const Engine* engine = nullptr;
  int generation = 0;
};
Slot& Installed() {
  static Slot slot;
  return slot;
}
}  // namespace

HapticsService& HapticsService::Current() {
  auto& slot = Installed();
  Engine* running = Engine::CurrentOrNull();
  if (slot.service && slot.engine == running) return *slot.service;
  slot.service = std::make_unique<HapticsService>();
  slot.engine = running;
  if (running) {
    // Tied to the engine's run, so one game's record never leaks into the next.
    const int generation = ++slot.generation;
    running->AddShutdownHook([generation] {
      auto& s = Installed();
      if (s.generation != generation) return;
      s.service.reset();
      s.engine = nullptr;
    });
  }
  return *slot.service;
}

void HapticsService::Play(HapticKind kind) {
  if (static_cast<size_t>(kind) >= EnumNames<HapticKind>::names.size()) return;
  played_.push_back(kind);
}

int HapticsService::Count(HapticKind kind) const {
  return static_cast<int>(std::count(played_.begin(), played_.end(), kind));
}

}  // namespace engine
