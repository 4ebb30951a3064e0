/*
 * Converts settings values to and from SQLite columns. BindStoreValue writes a value, with floats
 * as text, and StoreTypeName gives the type name that ReadStoreValue later goes by. Reading is
 * more lenient than writing: a number stored in another column type is accepted if it converts
 * within the range of the named type. A row that cannot be read gives false and a reason for the
 * log, and leaves the output untouched.
 */
#include "platform/StoreValue.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace engine {

namespace {

// The byte count is asked for after the text, so it measures the converted UTF-8. Using it also
// keeps any zero bytes inside the text.
std::string ColumnText(sqlite3_stmt* st, int column) {
  const auto* text = sqlite3_column_text(st, column);
  if (!text) return "";
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<size_t>(sqlite3_column_bytes(st, column)));
}

// How a stored text shows in a log line: short, and quoted.
std::string Shown(const std::string& text) {
  constexpr size_t kMax = 40;
  return "\"" + (text.size() > kMax ? text.substr(0, kMax) + "..." : text) + "\"";
}

// The whole text must be one number in range: "12" passes, while "12 ", "+5" and an empty text do
// not. ParseFloat holds to the same rule.
bool ParseInt(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, out);
  return r.ec == std::errc() && r.ptr == end;
}

bool ParseFloat(const std::string& text, float& out) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, out);
  return r.ec == std::errc() && r.ptr == end;
}

bool FitsInt(double d) {
  return d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max();
}

bool ReadInt(sqlite3_stmt* st, int column, StoreValue& out, std::string& why) {
  switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER: {
      // Read at 64 bits so the range can be checked before narrowing; 3000000000 is refused
      // instead of wrapping.
      const int64_t v = sqlite3_column_int64(st, column);
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        why = "the integer " + std::to_string(v) + " does not fit an int";
        return false;
      }
      out = static_cast<int>(v);
      return true;
    }
    case SQLITE_FLOAT: {
      const double d = sqlite3_column_double(st, column);
      // 3.0 is taken as 3 and 3.5 is refused. NaN fails the first test because it differs from
      // itself, and infinity fails the range test.
      if (std::trunc(d) != d || !FitsInt(d)) {
        why = "an int row holds the number " + std::to_string(d);
        return false;
      }
      out = static_cast<int>(d);
      return true;
    }
    case SQLITE_TEXT: {
      const std::string text = ColumnText(st, column);
      int v = 0;
      if (!ParseInt(text, v)) {
        why = "an int row holds the text " + Shown(text);
        return false;
      }
      out = v;
      return true;
    }
    // Only a blob gets here, since ReadStoreValue has already turned NULL away.
    default:
      why = "an int row holds a blob";
      return false;
  }
}

bool ReadFloat(sqlite3_stmt* st, int column, StoreValue& out, std::string& why) {
  switch (sqlite3_column_type(st, column)) {
    // The usual case, as BindStoreValue stores floats as text.
    case SQLITE_TEXT: {
      const std::string text = ColumnText(st, column);
      float f = 0;
      if (!ParseFloat(text, f)) {
        why = "a float row holds the text " + Shown(text);
        return false;
      }
      out = f;
      return true;
    }
    case SQLITE_INTEGER:
      // Large integers round to the nearest float: 16777217 becomes 16777216.
      out = static_cast<float>(sqlite3_column_int64(st, column));
      return true;
    case SQLITE_FLOAT: {
      const double d = sqlite3_column_double(st, column);
      // A finite number such as 1e39 is refused, because narrowing it would be undefined. Infinity
      // and NaN pass through as they are.
      if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
        why = "the number " + std::to_string(d) + " does not fit a float";
        return false;
      }
      out = static_cast<float>(d);
      return true;
    }
    default:
      why = "a float row holds a blob";
      return false;
  }
}

}  // namespace

// These names must match the ones ReadStoreValue compares against, or saved rows could not be read
// back.
const char* StoreTypeName(const StoreValue& value) {
  if (std::holds_alternative<int>(value)) return "int";
  if (std::holds_alternative<float>(value)) return "float";
  return "string";
}

void BindStoreValue(sqlite3_stmt* st, int index, const StoreValue& value) {
  if (const int* i = std::get_if<int>(&value)) {
    sqlite3_bind_int64(st, index, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    // The C locale's shortest round-trip text, whatever the user's locale, so a file written
    // on one machine reads the same on every other.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, *f);
    // SQLITE_TRANSIENT makes SQLite copy the text at once; buf is gone before the statement runs.
    sqlite3_bind_text(st, index, buf, static_cast<int>(r.ptr - buf), SQLITE_TRANSIENT);
  } else {
    const std::string& s = std::get<std::string>(value);
    sqlite3_bind_text(st, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
}

bool ReadStoreValue(sqlite3_stmt* st, int typeColumn, int valueColumn, StoreValue& out,
                    std::string& why) {
  // The column types are checked before any value is fetched, since fetching may convert the
  // column and leave its reported type undefined.
  if (sqlite3_column_type(st, typeColumn) == SQLITE_NULL) {
    why = "its type is NULL";
    return false;
  }
  if (sqlite3_column_type(st, valueColumn) == SQLITE_NULL) {
    why = "its value is NULL";
    return false;
  }
  const std::string type = ColumnText(st, typeColumn);
  if (type == "int") return ReadInt(st, valueColumn, out, why);
  if (type == "float") return ReadFloat(st, valueColumn, out, why);
  if (type == "string") {
    if (sqlite3_column_type(st, valueColumn) == SQLITE_BLOB) {
      // A blob is taken byte for byte. SQLite gives a null pointer for an empty one, which becomes
      // an empty string.
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, valueColumn));
      out = std::string(bytes ? bytes : "",
                        static_cast<size_t>(sqlite3_column_bytes(st, valueColumn)));
    } else {
      out = ColumnText(st, valueColumn);
    }
    return true;
  }
  why = "its type " + Shown(type) + " is none of int, float and string";
  return false;
}

}  // namespace engine
