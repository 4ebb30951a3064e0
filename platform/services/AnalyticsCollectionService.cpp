/*
 * Dependency checks are queued when asked and answered by the next Tick, so a callback never runs
 * inside the call that asked for it.
 */
#include "platform/services/AnalyticsCollectionService.h"

#include <utility>

#include "platform/Engine.h"

namespace engine {

AnalyticsCollectionService& AnalyticsCollectionService::Of(Engine& engine) {
  if (auto* found = engine.FindExtension<AnalyticsCollectionService>()) return *found;
  return engine.SetExtension(std::make_unique<AnalyticsCollectionService>());
}

AnalyticsCollectionService& AnalyticsCollectionService::Current() {
  return Of(Engine::Current());
}

void AnalyticsCollectionService::CheckAndFixDependenciesAsync(
    const Object* owner, std::function<void(DependencyStatus)> done) {
  Check check;
  if (owner) check.owner = owner->handle();
  check.bound = owner != nullptr;
  check.done = std::move(done);
  checks_.push_back(std::move(check));
}

void AnalyticsCollectionService::Tick() {
  if (checks_.empty()) return;
  // Emptying the queue before the callbacks run lets one of them ask for another check, which then
  // waits for the next Tick.
  const std::vector<Check> due = std::move(checks_);
  checks_.clear();
  for (const Check& c : due) {
    // A check asked without an owner is still answered; bound tells it from one whose owner is
    // gone.
    if (c.bound && (!c.owner || !c.owner->object)) continue;
    if (c.done) c.done(answer_);
  }
}

}  // namespace engine
