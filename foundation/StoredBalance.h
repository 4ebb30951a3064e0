#pragma once
#include <string>

namespace ZintGames {

// The coin balance as it lives in the settings store: decimal text, read and written the same
// way on every machine whatever its locale, so a save moved between devices keeps its coins.
class StoredBalance {
 public:
  // The most coins a player can hold: every whole balance up to it is exact in a double (they
  // stay so up to 2^53), in the store's text and on the coin counter.
  static constexpr double kMost = 1e15;

  // `balance` within 0 and kMost: NaN and anything negative are 0; more than kMost is kMost,
  // with a warning, since no play earns that and the digits beyond would no longer be exact.
  static double Bounded(double balance);

  // Plain digits for a whole balance ("250"), a point and the shortest exact fraction otherwise.
  static std::string Text(double balance);

  // The balance stored under `key`, or `defaultBalance` when nothing is stored. Older forms of the
  // game stored it as an integer, which is taken as it is. Text that is not a number starts the
  // player at `defaultBalance`, with a warning, and is kept under `key` + "Unreadable" so that
  // support can still give the coins back. A balance above kMost is taken as kMost, its text kept
  // under `key` + "Clamped" the same way.
  static double Load(const std::string& key, double defaultBalance);

  // Parses text written by `Text` (and the exponent form of very old saves); false for anything
  // that is not a finite number.
  static bool Parse(const std::string& text, double& out);
};

}  // namespace ZintGames
