/*
 * Keeps reported events in memory and, when there is a file path, appends each one to that file as
 * a line of JSON. Append stores an event before passing the stored copy to Write, so a failed
 * write loses nothing from memory. Write opens the file anew for each event, and wrote_ remembers
 * that a line once got through, which is what makes the destructor flush.
 */
#include "platform/services/ServiceEventLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace engine {

ServiceEventLog& ServiceEventLog::Current() {
  Engine& running = Engine::Current();
  if (ServiceEventLog* found = running.FindExtension<ServiceEventLog>()) return *found;
  return running.SetExtension(
      std::make_unique<ServiceEventLog>(FileFor(running.options().savePath)));
}

ServiceEventLog::ServiceEventLog(std::string filePath) : filePath_(std::move(filePath)) {}

ServiceEventLog::~ServiceEventLog() {
  if (wrote_) Flush();
}

std::string ServiceEventLog::FileFor(const std::string& savePath) {
  if (savePath.empty()) return {};
  const std::filesystem::path folder = std::filesystem::path(savePath).parent_path();
  // A bare "game.json" gives "analytics.jsonl"; "saves/game.json" gives "saves/analytics.jsonl".
  return (folder.empty() ? std::filesystem::path(kFileName) : folder / kFileName).string();
}

void ServiceEventLog::Append(const std::string& service, const std::string& name,
                             const EventParameters& parameters) {
  Engine* running = Engine::CurrentOrNull();
  // With 1024 events held, the next Append drops the oldest 512, adds 512 to dropped_ and ends
  // with 513 in memory.
  if (!keepEverything_ && events_.size() >= 2 * kKeptEvents) {
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(kKeptEvents));
    dropped_ += kKeptEvents;
  }
  events_.push_back({running ? running->realtimeSinceStartup() : 0.0, service, name, parameters});
  Write(events_.back());
}

std::vector<ServiceEvent> ServiceEventLog::EventsOf(const std::string& service) const {
  std::vector<ServiceEvent> out;
  for (const auto& e : events_) {
    if (e.service == service) out.push_back(e);
  }
  return out;
}

std::string ServiceEventLog::ToJsonLine(const ServiceEvent& event) {
  nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
  for (const auto& [key, value] : event.parameters) {
    if (const int* number = std::get_if<int>(&value)) {
      parameters[key] = *number;
    } else {
      // std::get throws if the value is not a string, so a third EventValue type would need its
      // own branch.
      parameters[key] = std::get<std::string>(value);
    }
  }
  nlohmann::ordered_json line;
  line["time"] = event.time;
  line["service"] = event.service;
  line["name"] = event.name;
  line["parameters"] = std::move(parameters);
  // Replacing bad UTF-8 keeps one odd name from making the whole line unwritable.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void ServiceEventLog::Write(const ServiceEvent& event) {
  if (filePath_.empty()) return;
  std::ofstream out(filePath_, std::ios::app | std::ios::binary);
  if (out) out << ToJsonLine(event) << '\n';
  // Flushing before the test lets errors from the buffered write show in the stream's state.
  out.flush();
  if (!out) {
    // Reported once: the events stay in memory and the game plays on.
    if (!writeFailed_) Log::Warning("Cannot write service events to " + filePath_);
    writeFailed_ = true;
    return;
  }
  // A success re-arms the warning, so a later failure is reported again.
  writeFailed_ = false;
  wrote_ = true;
}

}  // namespace engine

namespace engine {

void ServiceEventLog::Flush() {
  if (filePath_.empty()) return;
  // Without O_CREAT a flush never creates the file. Syncing through this new descriptor also
  // covers lines written through earlier ones.
  const int fd = ::open(filePath_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return;  // nothing written yet, or unwritable: reported when writing
  ::fdatasync(fd);
  ::close(fd);
}

}  // namespace engine
