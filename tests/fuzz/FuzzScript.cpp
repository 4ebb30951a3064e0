#include <string>

#include "app/Script.h"
#include "tests/fuzz/FuzzTarget.h"

// Any text is a script or a clear error with its line; never a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ScriptParse parsed =
      ParseScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
  if (!parsed.error.empty() && !parsed.actions.empty()) __builtin_trap();
  return 0;
}
