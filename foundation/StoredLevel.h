#pragma once
#include <optional>
#include <string>

// The player's level as it lives in the settings store: an int row. A save edited by hand or
// written by another tool may hold it as text, a float or a value the store could not read as
// an int; whatever number such a row still holds is the player's level, read with a warning, so
// a row that only looks wrong never sends the player back to level 1 (nor does the next win then
// write a lower level over it).
class StoredLevel {
 public:
  // Levels are held back to this either way: "level + 1" is computed all over the game.
  static constexpr int kLimit = 1'000'000'000;

  // The level stored under `key`, 0 when there is none. A row that holds no number at all
  // starts the player at 0, with a warning, and its text is kept under `key` + "Unreadable".
  static int Load(const std::string& key);

  // The whole number that `text` holds (spaces around it, a leading +, a fraction that is zero
  // or not), held back to the limit; nothing when it holds no finite number.
  static std::optional<int> Parse(const std::string& text);
};
