#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"

// A player's or a test's run written down: one action a line.
struct ScriptAction {
  enum class Kind { Wait, Tap, Hold, Touch, Screenshot, Dump, Quit, Kill };
  Kind kind;
  int line = 0;
  float seconds = 0;        // wait, hold
  std::string path;         // tap, hold: object path; screenshot, dump: file
  engine::Vector2 point{};  // touch: canvas coordinates
};

struct ScriptParse {
  std::vector<ScriptAction> actions;
  std::string error;  // "FILE:LINE: reason"; empty when the script is sound
};

ScriptParse ParseScript(const std::string& text, const std::string& fileName);
std::optional<std::string> ReadTextFile(const std::string& path, std::string* error);
