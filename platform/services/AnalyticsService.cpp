/*
 * Appends the game's named events to the run's event log and answers queries by searching that
 * same log. Other services write there too, so lookups filter by this service's name. The only
 * state held here is the count of send requests.
 */
#include "platform/services/AnalyticsService.h"

#include <memory>

#include "platform/Engine.h"
#include "platform/PerEngine.h"
#include "platform/services/AnalyticsCollectionService.h"

namespace engine {

AnalyticsService& AnalyticsService::Current() {
  return PerEngine<AnalyticsService>();
}

void AnalyticsService::LogEvent(const std::string& name, const EventParameters& parameters) {
  if (Engine* running = Engine::CurrentOrNull()) {
    // Only looks the service up: if none exists yet the event is logged, matching collection's
    // default of on.
    const auto* collection = running->FindExtension<AnalyticsCollectionService>();
    if (collection && !collection->collectionEnabled()) return;
  }
  ServiceEventLog::Current().Append(kServiceName, name, parameters);
}

void AnalyticsService::SendEventsImmediately() {
  ++sendCount_;
}

std::vector<ServiceEvent> AnalyticsService::events() const {
  return ServiceEventLog::Current().EventsOf(kServiceName);
}

const ServiceEvent* AnalyticsService::Last(const std::string& name) const {
  const auto& all = ServiceEventLog::Current().events();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if (it->service == kServiceName && it->name == name) return &*it;
  }
  return nullptr;
}

int AnalyticsService::Count(const std::string& name) const {
  int n = 0;
  for (const auto& e : ServiceEventLog::Current().events()) {
    if (e.service == kServiceName && e.name == name) ++n;
  }
  return n;
}

}  // namespace engine
