#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

// Makes a changed copy of a data file the way an author's slip, a bad merge or a damaged
// download would: a JSON file keeps its syntax and has a few of its values turned into
// extremes, other types, copies of each other or nothing; a text or binary file has numbers,
// cells, lines and bytes changed. The same seed gives the same copy, so a finding can be made
// again from its seed and run number alone.
class Mutator {
 public:
  explicit Mutator(uint64_t seed) : random_(seed) {}

  // The changed copy of `input`; `what` receives a line saying what was changed.
  std::string Mutate(std::string_view input, std::string* what);

 private:
  std::string MutateJson(std::string_view input, std::string* what);
  std::string MutateText(std::string input, std::string* what);
  std::string MutateBytes(std::string input, std::string* what);

  size_t Below(size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random_);
  }
  bool OneIn(size_t n) { return Below(n) == 0; }

  std::mt19937_64 random_;
};
