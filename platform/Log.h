#pragma once
#include <deque>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string message;
  // The game time of the running engine when the line was written; 0 before one runs.
  double time = 0;
};

// The engine's log. Lines are printed and kept (the most recent ones) so tests and the state
// dump can read them.
class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  static const std::deque<LogEntry>& Entries();
  static void Clear();
  // Whether lines are also printed to the standard streams (tests turn this off).
  static void SetEcho(bool echo);
  static bool Contains(LogLevel level, std::string_view fragment);
  static int Count(LogLevel level);
};

const char* LevelName(LogLevel level);

}  // namespace engine
