/*
 * Validates and records attribution events for one engine. A config passed to Start sets the log
 * level and environment; after a successful start, TrackEvent checks each event and appends it to
 * the shared service event log under this service's name. Events that arrive before the start or
 * while tracking is disabled are dropped, not queued. Outcomes are reported through Say, which
 * filters by the configured level.
 */
#include "platform/services/AttributionService.h"

#include <memory>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/services/ServiceEventLog.h"

namespace engine {

AttributionConfig::AttributionConfig(std::string appToken, AttributionEnvironment environment,
                                     bool allowSuppressLogLevel)
    : appToken_(std::move(appToken)),
      environment_(environment),
      allowSuppress_(allowSuppressLogLevel) {}

AttributionLogLevel AttributionConfig::logLevel() const {
  // Suppress takes effect only if the config was built to allow it; otherwise it becomes Assert.
  if (logLevel_ == AttributionLogLevel::Suppress && !allowSuppress_)
    return AttributionLogLevel::Assert;
  return logLevel_;
}

void AttributionEvent::AddCallbackParameter(const std::string& key, const std::string& value) {
  // A later value of the same key replaces the earlier one, as the SDK does.
  for (auto& [k, v] : parameters_) {
    // Adding a=1, b=2, then a=3 leaves a=3, b=2: the key keeps its first position and stays
    // unique.
    if (k == key) {
      v = value;
      return;
    }
  }
  parameters_.emplace_back(key, value);
}

AttributionService& AttributionService::Of(Engine& engine) {
  if (AttributionService* found = engine.FindExtension<AttributionService>()) return *found;
  return engine.SetExtension(std::make_unique<AttributionService>());
}

AttributionService& AttributionService::Current() {
  return Of(Engine::Current());
}

// Accepts exactly `length` lower-case ASCII letters or digits: with length 6, "abc123" passes,
// while "Abc123" and "abc12" fail.
bool AttributionService::IsToken(const std::string& text, size_t length) {
  if (text.size() != length) return false;
  for (char c : text) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

void AttributionService::Say(AttributionLogLevel level, const std::string& message) const {
  if (level < logLevel_ || logLevel_ == AttributionLogLevel::Suppress) return;
  const std::string line = "Attribution: " + message;
  if (level >= AttributionLogLevel::Error) {
    Log::Error(line);
  } else if (level == AttributionLogLevel::Warn) {
    Log::Warning(line);
  } else if (level == AttributionLogLevel::Info) {
    Log::Info(line);
  } else {
    Log::Debug(line);
  }
}

void AttributionService::Start(const AttributionConfig& config) {
  // Set before the checks so their messages obey the new level; a repeated Start therefore still
  // changes the level, though not the environment.
  logLevel_ = config.logLevel();
  if (started_) {
    Say(AttributionLogLevel::Warn, "already started");
    return;
  }
  if (!IsToken(config.appToken(), 12)) {
    Say(AttributionLogLevel::Error, "malformed app token; the SDK does not start");
    // started_ stays false, so a later Start with a well-formed token can still succeed.
    return;
  }
  environment_ = config.environment();
  started_ = true;
  Say(AttributionLogLevel::Info,
      std::string("started in ") + (environment_ == AttributionEnvironment::Sandbox
                                        ? "the sandbox environment"
                                        : "the production environment"));
}

void AttributionService::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Say(AttributionLogLevel::Info, enabled ? "tracking enabled" : "tracking disabled");
}

void AttributionService::TrackEvent(const AttributionEvent& event) {
  if (!started_) {
    Say(AttributionLogLevel::Error, "event " + event.token() + " dropped: the SDK has not started");
    return;
  }
  if (!enabled_) {
    Say(AttributionLogLevel::Info, "event " + event.token() + " dropped: tracking is disabled");
    return;
  }
  if (!IsToken(event.token(), 6)) {
    Say(AttributionLogLevel::Error, "event dropped: malformed event token");
    return;
  }
  EventParameters parameters;
  // Keys are already unique in the event, so no value is overwritten here.
  for (const auto& [key, value] : event.callbackParameters()) parameters[key] = value;
  ServiceEventLog::Current().Append(kServiceName, event.token(), parameters);
  Say(AttributionLogLevel::Debug, "tracked event " + event.token());
}

}  // namespace engine
