/*
 * Parses JSON files and reads stored integers; a missing or malformed file makes parse throw.
 */
#include "tests/e2e/StateDumps.h"

#include <fstream>

nlohmann::json ReadJson(const std::string& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

int StoredInt(const nlohmann::json& state, const std::string& key) {
  const auto& store = state["store"];
  return store.contains(key) ? store[key]["value"].get<int>() : 0;
}
