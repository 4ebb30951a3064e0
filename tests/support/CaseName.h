#pragma once
#include <cctype>
#include <string>
#include <string_view>

namespace testing_support {

// A parameterised case's name made from the words a reader knows the case by: letters and
// digits stay, every other run of characters becomes one '_' (the only other character a test
// name may hold). Two cases that come out alike stop the test program at its start, so a
// table cannot hide a case behind another's name.
inline std::string CaseName(std::string_view words) {
  std::string name;
  bool gap = false;
  for (const char c : words) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      if (gap && !name.empty()) name += '_';
      name += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return name.empty() ? "_" : name;
}

}  // namespace testing_support
