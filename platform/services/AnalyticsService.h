#pragma once
#include <string>
#include <vector>

#include "platform/services/ServiceEventLog.h"

namespace engine {

// The analytics events service: the game reports named events with integer or string
// parameters. Events go to the run's service event log (analytics.jsonl in the save folder)
// under the service name "analytics".
class AnalyticsService {
 public:
  static constexpr const char* kServiceName = "analytics";

  // The service instance of the running engine.
  static AnalyticsService& Current();

  // Dropped while analytics collection is switched off.
  void LogEvent(const std::string& name, const EventParameters& parameters = {});
  // Sends the buffered events at once. Nothing waits here: every event reaches the event file
  // as it is reported, and the file is made durable when the run ends, as the save is; a sync
  // to the disk at each call (once a level) held up play for as long as the disk took.
  void SendEventsImmediately();

  // Every event reported to this service, in order.
  std::vector<ServiceEvent> events() const;
  // The parameters of the last event of that name; null when none was reported.
  const ServiceEvent* Last(const std::string& name) const;
  int Count(const std::string& name) const;
  int sendCount() const { return sendCount_; }

 private:
  int sendCount_ = 0;
};

}  // namespace engine
