/*
 * Turns script text into a list of actions, one line at a time: the comment is cut off, the rest
 * is split into words, and the first word picks the kind and the checks on its arguments. Paths
 * are cut from the line itself, not rebuilt from the words, so the spaces inside them survive. The
 * first bad line ends the parse with an error and an empty list, so half a script is never handed
 * on.
 */
#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// The whole word must be used up, so "1.5s" fails; from_chars also reads "inf" and "nan", which
// the last check turns away. A false return may still have changed `out`.
bool ParseNumber(const std::string& word, float& out) {
  const char* end = word.data() + word.size();
  auto r = std::from_chars(word.data(), end, out);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

// The rest of the line after the action's name: object paths may hold spaces.
std::string Rest(const std::string& line, const std::string& first) {
  const size_t at = line.find(first) + first.size();
  const size_t begin = line.find_first_not_of(" \t", at);
  if (begin == std::string::npos) return "";
  // getline leaves the '\r' of a CRLF file on the line; left untrimmed, it would become part of
  // the path.
  const size_t end = line.find_last_not_of(" \t\r");
  return line.substr(begin, end - begin + 1);
}

// A comment starts with '#' at the start of a line or after a space; within a word, as in
// "Canvas/BallPanel/BallSpawner#1", it picks one of several objects at a path.
size_t CommentStart(const std::string& line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return i;
  }
  return std::string::npos;
}

}  // namespace

ScriptParse ParseScript(const std::string& text, const std::string& fileName) {
  ScriptParse out;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  // Captures by reference, so the message names the line being read at the moment of failure.
  auto fail = [&](const std::string& why) {
    out.error = fileName + ":" + std::to_string(lineNo) + ": " + why;
    out.actions.clear();
    return out;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    // With no comment the position is npos, and substr then keeps the whole line.
    const std::string line = raw.substr(0, CommentStart(raw));
    const auto words = Words(line);
    if (words.empty()) continue;
    const std::string& verb = words[0];
    ScriptAction a{};
    a.line = lineNo;
    if (verb == "wait") {
      a.kind = ScriptAction::Kind::Wait;
      if (words.size() != 2) return fail("wait takes one number of seconds");
      if (!ParseNumber(words[1], a.seconds) || a.seconds < 0)
        return fail("'" + words[1] + "' is not a number of seconds");
    } else if (verb == "tap") {
      a.kind = ScriptAction::Kind::Tap;
      a.path = Rest(line, verb);
      if (a.path.empty()) return fail("tap needs an object path");
    } else if (verb == "hold") {
      a.kind = ScriptAction::Kind::Hold;
      if (words.size() < 3) return fail("hold takes an object path and a number of seconds");
      if (!ParseNumber(words.back(), a.seconds) || a.seconds < 0)
        return fail("'" + words.back() + "' is not a number of seconds");
      std::string rest = Rest(line, verb);
      // Searching from the right matters when the path holds the same number: "hold Slot 2 2"
      // gives the rest "Slot 2 2", cut at the last "2" to "Slot 2 ", and the loop below drops the
      // trailing space.
      a.path = rest.substr(0, rest.rfind(words.back()));
      while (!a.path.empty() && (a.path.back() == ' ' || a.path.back() == '\t')) a.path.pop_back();
    } else if (verb == "touch") {
      a.kind = ScriptAction::Kind::Touch;
      if (words.size() != 3) return fail("touch takes two canvas coordinates");
      if (!ParseNumber(words[1], a.point.x) || !ParseNumber(words[2], a.point.y))
        return fail("touch takes two numbers, not '" + words[1] + " " + words[2] + "'");
    } else if (verb == "screenshot" || verb == "dump") {
      a.kind = verb == "dump" ? ScriptAction::Kind::Dump : ScriptAction::Kind::Screenshot;
      a.path = Rest(line, verb);
      if (a.path.empty()) return fail(verb + " needs a file name");
    } else if (verb == "quit") {
      a.kind = ScriptAction::Kind::Quit;
      if (words.size() != 1) return fail("quit takes nothing");
    } else if (verb == "kill") {
      a.kind = ScriptAction::Kind::Kill;
      if (words.size() != 1) return fail("kill takes nothing");
    } else {
      return fail("unknown action '" + verb + "'");
    }
    out.actions.push_back(std::move(a));
  }
  return out;
}

// Only a failure to open gives nullopt; an empty file gives an empty string. `error` may be null.
std::optional<std::string> ReadTextFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return std::nullopt;
  }
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
