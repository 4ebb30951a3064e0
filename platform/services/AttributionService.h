#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/Fields.h"

namespace engine {

class Engine;

enum class AttributionEnvironment { Sandbox, Production };
template <>
struct EnumNames<AttributionEnvironment> {
  static constexpr std::array names{"Sandbox", "Production"};
};

// The SDK's log levels keep its own numbering, which starts at 1.
enum class AttributionLogLevel { Verbose = 1, Debug, Info, Warn, Error, Assert, Suppress };
template <>
struct EnumNames<AttributionLogLevel> {
  static constexpr std::array names{"",     "Verbose", "Debug",  "Info",
                                    "Warn", "Error",   "Assert", "Suppress"};
};

// How the attribution SDK is to run.
class AttributionConfig {
 public:
  // `allowSuppressLogLevel`: without it the SDK treats the suppress level as assert.
  AttributionConfig(std::string appToken, AttributionEnvironment environment,
                    bool allowSuppressLogLevel);
  void SetLogLevel(AttributionLogLevel level) { logLevel_ = level; }

  const std::string& appToken() const { return appToken_; }
  AttributionEnvironment environment() const { return environment_; }
  AttributionLogLevel logLevel() const;

 private:
  std::string appToken_;
  AttributionEnvironment environment_;
  bool allowSuppress_;
  AttributionLogLevel logLevel_ = AttributionLogLevel::Info;
};

// One event to track: its token and the callback parameters sent with it.
class AttributionEvent {
 public:
  explicit AttributionEvent(std::string eventToken) : token_(std::move(eventToken)) {}
  void AddCallbackParameter(const std::string& key, const std::string& value);

  const std::string& token() const { return token_; }
  const std::vector<std::pair<std::string, std::string>>& callbackParameters() const {
    return parameters_;
  }

 private:
  std::string token_;
  std::vector<std::pair<std::string, std::string>> parameters_;
};

// The attribution SDK. A desktop build has no attribution network: each tracked event goes to
// the run's service event log (analytics.jsonl) under the service name "attribution", with
// its token as the name and its callback parameters. Like the real SDK it tracks nothing
// before it has started, and refuses malformed tokens; what it says about that goes to the
// engine log at the configured level.
class AttributionService {
 public:
  static constexpr const char* kServiceName = "attribution";

  static AttributionService& Of(Engine& engine);
  static AttributionService& Current();

  // Ignored, with an error line, when the app token is not 12 lower-case letters and digits.
  void Start(const AttributionConfig& config);
  void TrackEvent(const AttributionEvent& event);
  // Switches tracking off and on again while the SDK runs (a player who withdrew consent): a
  // disabled SDK sends nothing and drops what it is given.
  void SetEnabled(bool enabled);

  bool started() const { return started_; }
  bool enabled() const { return enabled_; }
  AttributionEnvironment environment() const { return environment_; }
  AttributionLogLevel logLevel() const { return logLevel_; }

  // An app token is 12 lower-case letters and digits; an event token 6.
  static bool IsToken(const std::string& text, size_t length);

 private:
  void Say(AttributionLogLevel level, const std::string& message) const;

  bool started_ = false;
  bool enabled_ = true;
  AttributionEnvironment environment_ = AttributionEnvironment::Sandbox;
  AttributionLogLevel logLevel_ = AttributionLogLevel::Info;
};

}  // namespace engine
