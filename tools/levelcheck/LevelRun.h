#pragma once
#include <cstdint>
#include <string>

#include "tools/levelcheck/Players.h"

enum class PlayerKind { Patient, Careless };

// Plays one level (0-based, in play order over both lists) headless in this process, on a
// fresh in-memory save whose "CurrentLevel" picks it, with the game's random generator seeded
// by the setup's seed. Throws std::runtime_error when the game cannot start on this data.
// A survey game (see CheckPlayer::SetSurvey) plays the patient player's `strategy` only.
struct PlaySetup {
  PlayerKind kind = PlayerKind::Patient;
  uint64_t seed = 1;
  bool survey = false;
  int strategy = -1;
  // A challenge to play (its index in the catalogue) instead of a level; -1: none.
  int challenge = -1;
};
// With the setup's challenge set, `level` is the stored level the game starts on and the patient
// player plays that challenge.
PlayResult PlayLevel(const std::string& dataDir, int level, const PlaySetup& setup);
