#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/monkey/SessionPlan.h"

namespace monkey {

// The challenges and skins of the game's data, by id, for saves that hold states of them.
struct Catalogue {
  struct Challenge {
    int id = 0;
    int levelToUnlock = 0;
    int seconds = 0;
  };
  std::vector<Challenge> challenges;
  std::vector<int> skins;
};
Catalogue ReadCatalogue(const std::string& dataDir);

// Writes the save a session starts from into `folder`, through the game's own store: far
// levels, big and odd balances, challenges and skins in every state, odd tool flags and
// switches, values of the wrong type. A fresh start writes nothing. Says what the save holds.
std::string WriteStartSave(const std::string& folder, Start start, uint64_t seed,
                           const Catalogue& catalogue);

}  // namespace monkey
