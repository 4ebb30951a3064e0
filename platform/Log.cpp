/*
 * Filters, stores and echoes log lines through one process-wide state that every call here shares.
 * The level helpers all end in Write, which drops a line below the threshold before anything is
 * stored or printed. The queries scan the kept entries, so a line pushed out by newer ones no
 * longer counts.
 */
#include "platform/Log.h"

#include <cstdio>

#include "platform/Engine.h"

namespace engine {

namespace {
constexpr size_t kKeptEntries = 4096;

struct LogState {
  std::deque<LogEntry> entries;  // the oldest line goes when the log is full
  bool echo = true;
  LogLevel lowest = LogLevel::Info;
};

// Built on the first call, so logging from another file's static initializer already finds it
// constructed.
LogState& State() {
  static LogState state;
  return state;
}
}  // namespace

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

// Compares with LevelName's own spellings, exactly and case-sensitively: "Debug" gives nullopt.
std::optional<LogLevel> ParseLogLevel(std::string_view name) {
  for (LogLevel level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
    if (name == LevelName(level)) return level;
  }
  return std::nullopt;
}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  if (level < s.lowest) return;
  // Dropping the oldest before adding keeps the size at 4096 at most.
  if (s.entries.size() >= kKeptEntries) s.entries.pop_front();
  const Engine* engine = Engine::CurrentOrNull();
  s.entries.push_back({level, std::string(message), engine ? engine->time() : 0.0});
  if (s.echo) {
    std::FILE* out = level <= LogLevel::Info ? stdout : stderr;
    // A string_view need not end in a null, so the length is passed as the precision.
    std::fprintf(out, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()),
                 message.data());
    // Flushed per line, so buffered output isn't lost if the process dies abruptly.
    std::fflush(out);
  }
}

void Log::Debug(std::string_view message) {
  Write(LogLevel::Debug, message);
}
void Log::Info(std::string_view message) {
  Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
  Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
  Write(LogLevel::Error, message);
}
void Log::SetLevel(LogLevel lowest) {
  State().lowest = lowest;
}
LogLevel Log::Level() {
  return State().lowest;
}
bool Log::Writes(LogLevel level) {
  return level >= State().lowest;
}
const std::deque<LogEntry>& Log::Entries() {
  return State().entries;
}
void Log::Clear() {
  State().entries.clear();
}
void Log::SetEcho(bool echo) {
  State().echo = echo;
}

bool Log::Contains(LogLevel level, std::string_view fragment) {
  for (const LogEntry& e : State().entries) {
    if (e.level == level && e.message.find(fragment) != std::string::npos) return true;
  }
  return false;
}

int Log::Count(LogLevel level) {
  int n = 0;
  for (const LogEntry& e : State().entries) n += e.level == level ? 1 : 0;
  return n;
}

}  // namespace engine
