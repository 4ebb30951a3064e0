#pragma once
#include <string>

#include "tools/monkey/Wire.h"

namespace monkey {

// A save file as a plain SQLite client finds it.
struct SaveRead {
  bool exists = false;
  bool whole = true;  // PRAGMA integrity_check says "ok"
  std::string problem;
  Values values;           // every row of prefs whose value the game can read, in canonical text
  std::string unreadable;  // rows the game could not read, each with why
};

// Reads the save in `folder` through a copy of its files in `scratch`, so the game finds the
// file and its journal as a kill left them, not as this reading's recovery would.
SaveRead ReadSave(const std::string& folder, const std::string& scratch);

// Copies the save's files (the database and its write-ahead log) from one folder to another.
void CopySave(const std::string& from, const std::string& to);

}  // namespace monkey
