#pragma once
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// A parameter of a reported event: an integer or a string.
using EventValue = std::variant<int, std::string>;
using EventParameters = std::map<std::string, EventValue>;

struct ServiceEvent {
  // Seconds of real time since the engine started: the wall clock, not the sum of the frames
  // (a headless run steps its frames far faster than they claim).
  double time = 0;
  std::string service;
  std::string name;
  EventParameters parameters;
};

// The record of what the game reported to the outside services during one run. When the game
// saves to a folder, every event is appended at once as one JSON object a line to
// analytics.jsonl there, so a crash loses nothing already reported; with an in-memory settings
// store nothing is written. In memory the log keeps the most recent events (kKeptEvents or a
// few more), so a long session does not grow with every level, unless the run asked for a
// state dump, which lists them all (KeepEverything).
class ServiceEventLog {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  // Events kept in memory at the least; the oldest go in batches of as many once twice this
  // many are kept, so that dropping them costs nothing per event.
  static constexpr size_t kKeptEvents = 512;

  // The log of the running engine (a fresh one for every engine), or of the process when no
  // engine runs.
  static ServiceEventLog& Current();

  // `filePath` empty: memory only.
  explicit ServiceEventLog(std::string filePath = {});
  // Flushes what was written, so a run that ends normally leaves every line on disk.
  ~ServiceEventLog();
  ServiceEventLog(const ServiceEventLog&) = delete;
  ServiceEventLog& operator=(const ServiceEventLog&) = delete;

  void Append(const std::string& service, const std::string& name,
              const EventParameters& parameters);

  // Makes every line written so far durable on disk, as the end of a run does. Lines are handed
  // to the system as they are reported, so a crash of the game loses none; this also covers a
  // crash of the machine.
  void Flush();

  // From now on every event stays in memory, for a state dump; the ones dropped before stay
  // dropped (and counted).
  void KeepEverything() { keepEverything_ = true; }
  bool keepsEverything() const { return keepEverything_; }
  // The events kept in memory, oldest first.
  const std::vector<ServiceEvent>& events() const { return events_; }
  // How many older events are no longer in memory (they are in the file, when there is one).
  size_t dropped() const { return dropped_; }
  // Events of one service, in order.
  std::vector<ServiceEvent> EventsOf(const std::string& service) const;
  // Where events are written; empty when they are kept in memory only.
  const std::string& filePath() const { return filePath_; }

  // {"time":..,"service":..,"name":..,"parameters":{..}}: integers as numbers, strings as
  // strings.
  static std::string ToJsonLine(const ServiceEvent& event);
  // The log file of a save path (the store's file): analytics.jsonl beside it; empty for none.
  static std::string FileFor(const std::string& savePath);

 private:
  void Write(const ServiceEvent& event);

  std::string filePath_;
  std::vector<ServiceEvent> events_;
  size_t dropped_ = 0;
  bool keepEverything_ = false;
  bool writeFailed_ = false;
  bool wrote_ = false;
};

}  // namespace engine
