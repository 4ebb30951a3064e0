/*
 * Turns store values and free text into single-line messages and takes such lines apart again.
 * Canon gives a value a type prefix, so int 1 and string "1" differ; EncodeValues then escapes
 * keys and values, leaving bare spaces and '=' as separators only. The functions share no state.
 */
#include "tools/monkey/Wire.h"

#include <cstdio>
#include <sstream>

namespace monkey {

std::string Canon(const engine::StoreValue& value) {
  if (const int* i = std::get_if<int>(&value)) return "i:" + std::to_string(*i);
  if (const float* f = std::get_if<float>(&value)) {
    // Hexadecimal keeps every bit, so a value read back from the file compares exactly.
    char text[64];
    std::snprintf(text, sizeof text, "f:%a", static_cast<double>(*f));
    return text;
  }
  return "s:" + std::get<std::string>(value);
}

namespace {
bool Plain(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == ':' || c == '+' || c == '-' || c == '/' || c == '#';
}
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string Escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Unsigned, since a negative char would shift to a negative index into kHex; byte 0xE9 gives
    // "%E9". '%' itself isn't plain and becomes "%25", which keeps Unescape unambiguous.
    const auto c = static_cast<unsigned char>(ch);
    if (Plain(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A cut-off or non-hex escape such as "%4" or "%zz" is copied through as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = HexDigit(text[i + 1]);
      const int lo = HexDigit(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string EncodeValues(const Values& values) {
  std::string out;
  for (const auto& [key, value] : values) {
    if (!out.empty()) out += ' ';
    out += Escape(key);
    out += '=';
    out += Escape(value);
  }
  return out;
}

// Both views point into `line`, so its text must outlive them. The tag keeps its '@'; without a
// space it is the whole line and `rest` is empty. On false, neither is touched.
bool SplitMessage(std::string_view line, std::string_view& tag, std::string_view& rest) {
  if (line.empty() || line[0] != '@') return false;
  const size_t space = line.find(' ');
  tag = line.substr(0, space);
  rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
  return true;
}

}  // namespace monkey
