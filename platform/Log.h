#pragma once
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// From the least to the most severe. Debug lines trace what the code does step by step; they
// are left out unless asked for (`--log-level debug`).
enum class LogLevel { Debug, Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string message;
  // The game time of the running engine when the line was written; 0 before one runs.
  double time = 0;
};

// The engine's log. Lines are printed and kept (the most recent ones) so tests and the state
// dump can read them; lines below the chosen level are neither.
class Log {
 public:
  static void Debug(std::string_view message);
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // The least severe level written; info unless chosen otherwise.
  static void SetLevel(LogLevel lowest);
  static LogLevel Level();
  // Whether a line of this level is written, so a caller can skip building one that is not.
  static bool Writes(LogLevel level);

  static const std::deque<LogEntry>& Entries();
  static void Clear();
  // Whether lines are also printed to the standard streams (tests turn this off).
  static void SetEcho(bool echo);
  static bool Contains(LogLevel level, std::string_view fragment);
  static int Count(LogLevel level);
};

const char* LevelName(LogLevel level);
// The level of a name that LevelName gives ("debug", "info", "warning", "error").
std::optional<LogLevel> ParseLogLevel(std::string_view name);

}  // namespace engine
