/*
 * Append stamps an event with the engine's real time, keeps it in memory and then writes it out as
 * a JSON line. Queries read the memory copy, so they work without a file and after a failed write.
 * The file is chosen from the running engine's save path when its log is first made.
 */
#include "platform/services/ServiceEventLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/services/PerEngine.h"

namespace engine {

ServiceEventLog& ServiceEventLog::Current() {
  return services_detail::PerEngine<ServiceEventLog>([] {
    Engine* running = Engine::CurrentOrNull();
    return std::make_unique<ServiceEventLog>(running ? FileFor(running->options().savePath)
                                                     : std::string());
  });
}

ServiceEventLog::ServiceEventLog(std::string filePath) : filePath_(std::move(filePath)) {}

std::string ServiceEventLog::FileFor(const std::string& savePath) {
  if (savePath.empty()) return {};
  const std::filesystem::path folder = std::filesystem::path(savePath).parent_path();
  // "saves/game.dat" gives "saves/analytics.jsonl"; a bare "game.dat" has no parent folder and
  // gives just "analytics.jsonl".
  return (folder.empty() ? std::filesystem::path(kFileName) : folder / kFileName).string();
}

void ServiceEventLog::Append(const std::string& service, const std::string& name,
                             const EventParameters& parameters) {
  Engine* running = Engine::CurrentOrNull();
  ServiceEvent event{running ? running->realtimeSinceStartup() : 0.0, service, name, parameters};
  events_.push_back(event);
  Write(event);
}

std::vector<ServiceEvent> ServiceEventLog::EventsOf(const std::string& service) const {
  std::vector<ServiceEvent> out;
  for (const auto& e : events_) {
    if (e.service == service) out.push_back(e);
  }
  return out;
}

std::string ServiceEventLog::ToJsonLine(const ServiceEvent& event) {
  // Starting from an object makes an event without parameters write {} rather than null.
  nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
  for (const auto& [key, value] : event.parameters) {
    if (const int* number = std::get_if<int>(&value)) {
      parameters[key] = *number;
    } else {
      // With two alternatives, what is not an int must be a string; a third type in EventValue
      // would make this throw.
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
  // Flushing before the test brings out errors still hidden by buffering, such as a full disk.
  out.flush();
  if (!out) {
    // Reported once: the events stay in memory and the game plays on.
    if (!writeFailed_) Log::Warning("Cannot write service events to " + filePath_);
    writeFailed_ = true;
    return;
  }
  // A success arms the warning again, so a later failure is reported anew.
  writeFailed_ = false;
}

}  // namespace engine

namespace engine {

void ServiceEventLog::Flush() {
  if (filePath_.empty()) return;
  // Syncing through a new descriptor also covers what Write's closed streams put in the file.
  // Without O_CREAT, flushing never makes an empty file.
  const int fd = ::open(filePath_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return;  // nothing written yet, or unwritable: reported when writing
  ::fdatasync(fd);
  ::close(fd);
}

}  // namespace engine
