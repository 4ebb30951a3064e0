/*
 * Load turns whatever the store holds under a key into a level. An int is only clamped, while a
 * float, a text or a row the store could not read goes as text through Parse, and a number found
 * there is used with a warning. The level's own row is not rewritten here; text without a number
 * is copied to a second key.
 */
#include "foundation/StoredLevel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <variant>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Store.h"

namespace {

// Clamps while the value is still a double, since casting one outside int's range is undefined.
// Truncation drops the fraction toward zero: 7.9 gives 7. NaN would pass through clamp, so callers
// must exclude it.
int Held(double level) {
  return static_cast<int>(
      std::clamp(std::trunc(level), double{-StoredLevel::kLimit}, double{StoredLevel::kLimit}));
}

void Warn(const std::string& key, const std::string& what, int level) {
  engine::Log::Warning("The stored level \"" + key + "\" " + what + "; it was read as level " +
                       std::to_string(level + 1));
}

}  // namespace

std::optional<int> StoredLevel::Parse(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return std::nullopt;
  const size_t end = text.find_last_not_of(" \t\r\n") + 1;
  if (text[begin] == '+') ++begin;
  double value = 0;
  const char* first = text.data() + begin;
  const char* last = text.data() + end;
  const auto r = std::from_chars(first, last, value, std::chars_format::general);
  // The whole trimmed text must be the number: "12abc" is refused rather than read as 12, and
  // "inf" parses but is not finite.
  if (r.ec != std::errc() || r.ptr != last || !std::isfinite(value)) return std::nullopt;
  return Held(value);
}

int StoredLevel::Load(const std::string& key) {
  engine::Store& store = engine::Engine::Current().store();
  // What the row holds when it is no int: the text to read a number from.
  std::string text;
  std::string how;
  if (const std::optional<engine::Store::Value> stored = store.Get(key)) {
    if (const int* level = std::get_if<int>(&*stored)) return Held(*level);
    if (const float* level = std::get_if<float>(&*stored)) {
      // Going through text lets Parse turn away a NaN or infinite float before Held sees it.
      text = std::to_string(*level);
      how = "is stored as the float " + text;
    } else {
      text = std::get<std::string>(*stored);
      how = "is stored as the text \"" + text + "\"";
    }
  } else if (const std::optional<std::string> raw = store.UnreadableRow(key)) {
    text = *raw;
    how = "holds \"" + text + "\", which the store could not read as an int";
  } else {
    return 0;
  }
  if (const std::optional<int> read = Parse(text)) {
    Warn(key, how, *read);
    return *read;
  }
  // No number at all: the player starts over, and what the row held stays where support can
  // still find it.
  const std::string keptUnder = key + "Unreadable";
  store.SetString(keptUnder, text);
  engine::Log::Warning("The stored level \"" + key + "\" holds \"" + text +
                       "\", which is no number; starting from level 1 and keeping the text "
                       "under \"" +
                       keptUnder + "\"");
  return 0;
}
