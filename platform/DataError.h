#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// A data file that the game cannot use. The message names the file, the object path and the
// field so the author can find the fault.
class DataError : public std::runtime_error {
 public:
  explicit DataError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
