/*
 * Builds the error text for faults in data files and reads four-float vectors, which double as
 * colours. A failing reader calls Fail, which throws a DataError prefixed with the file, object
 * and field the context holds at that moment.
 */
#include "platform/FieldReader.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string ReadContext::Where() const {
  std::string w = file;
  if (!objectPath.empty()) w += ": object '" + objectPath + "'";
  if (!fieldStack.empty()) {
    std::string f;
    // An array index is already part of its entry, so "items[2]" followed by "pos" gives
    // "items[2].pos".
    for (const auto& part : fieldStack) f += (f.empty() ? "" : ".") + part;
    w += ": field '" + f + "'";
  }
  return w;
}

void ReadContext::Fail(const std::string& message) const {
  throw DataError(Where() + ": " + message);
}

std::string DemangledName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, so it must be released with free.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

void Codec<Vector4>::Read(const Json& j, Vector4& v, ReadContext& ctx) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      float out[4] = {0, 0, 0, 1};
      bool ok = true;
      // "#ff8000" has 7 characters, so three pairs are read and alpha keeps its 1.
      for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        const int hi = HexDigit(s[1 + i * 2]);
        const int lo = HexDigit(s[2 + i * 2]);
        ok = ok && hi >= 0 && lo >= 0;
        out[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      if (ok) {
        v = Vector4(out[0], out[1], out[2], out[3]);
        return;
      }
    }
    ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
  }
  // Set first, because an array of three numbers leaves w untouched.
  v.w = 1;
  ReadFloats<4>(j, &v.x, ctx, 3);
}

}  // namespace engine
