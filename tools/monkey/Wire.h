#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/StoreValue.h"

// The lines a session's game process writes to the monkey, one message a line on its standard
// output, between the game's own log lines. Each starts with '@' and a tag; words that may hold
// anything (keys, values, messages) are percent-escaped so that a line stays one line.
namespace monkey {

// A store's contents: each key with its value in canonical text ("i:12", "f:0x1.8p+1", "s:text").
using Values = std::map<std::string, std::string>;

std::string Canon(const engine::StoreValue& value);

// Percent-escapes every byte but letters, digits and "_.:+-/#", so the text holds no space,
// '=' or line break.
std::string Escape(std::string_view text);
std::string Unescape(std::string_view text);

// "key=value key=value ..." with both escaped; a key without "=" is one that was deleted.
std::string EncodeValues(const Values& values);

// The tags.
inline constexpr std::string_view kOpen = "@open";    // the store as the game opened it
inline constexpr std::string_view kReady = "@ready";  // FRAME BALANCE: the first action is due
inline constexpr std::string_view kBegin = "@c+";     // [clear] changes: a commit begins
inline constexpr std::string_view kDone = "@c.";      // the commit begun last is on disk
inline constexpr std::string_view kAction = "@a";     // FRAME TIME TEXT: an action starts
inline constexpr std::string_view kBeat = "@f";       // FRAME TIME: frames go on
inline constexpr std::string_view kPopup = "@p";      // NAME: a popup opened
inline constexpr std::string_view kViolation = "@v";  // KIND MESSAGE, found in the game
inline constexpr std::string_view kFinal = "@final";  // the store in memory at the end
inline constexpr std::string_view kEnd = "@end";      // FRAME: the run quit normally

// One message split into its tag and the rest of the line; false for a line of the game's own.
bool SplitMessage(std::string_view line, std::string_view& tag, std::string_view& rest);

}  // namespace monkey
