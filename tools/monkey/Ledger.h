#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace monkey {

// The game's payment ledger: every change of the coin balance and every ball skin granted is
// logged once, right after its commit, as an info line:
//   "coins +30 for win, balance 130"
//   "ball Ball7 for chest"
struct Payment {
  bool coins = true;  // false: a skin granted
  int64_t delta = 0;
  double balance = 0;  // a balance stored with a fraction keeps it
  std::string skin;    // "Ball7"
  std::string reason;
};

// The payment a log line (its message, without the "[info] " of the echo) records, if any.
std::optional<Payment> ParsePayment(std::string_view message);

// What a payment's reason pays for, as far as the rules of paying go.
enum class Reason {
  Win,        // a won level's reward: once per win
  Chest,      // a chest opened by a key: at most six per chest round
  Challenge,  // a challenge's reward: on its first win only
  Offer,      // a skin for a video between levels
  Purchase,   // coins spent in the market
  Other,      // known, and held to no count
  Unknown,
};
Reason ReasonOf(const std::string& word);

// A stored balance as a number, when it is one: the text the game stores, or an integer from
// older saves. Nothing for anything else.
std::optional<double> StoredBalance(const std::string& canon);

// A balance that the game must read exactly as it stands: a whole number from 0 to 10^15.
bool ExactBalance(double value);

}  // namespace monkey
