/*
 * Turns log messages and stored values into numbers and reasons that can be compared. A message is
 * a payment when one of two fixed forms fits it from start to end; anything else gives nothing
 * rather than a half-filled record.
 */
#include "tools/monkey/Ledger.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace monkey {

std::optional<Payment> ParsePayment(std::string_view message) {
  const std::string text(message);
  Payment p;
  char reason[64] = {};
  char skin[64] = {};
  char balance[64] = {};
  long long delta = 0;
  int used = 0;
  // %n stores how many characters were read, so comparing it with the size refuses trailing text.
  // %lld would also take a number without a sign, so index 6, right after "coins ", must hold one.
  if (std::sscanf(text.c_str(), "coins %lld for %63[^,], balance %63s%n", &delta, reason, balance,
                  &used) == 3 &&
      used == static_cast<int>(text.size()) && (text[6] == '+' || text[6] == '-')) {
    char* end = nullptr;
    p.balance = std::strtod(balance, &end);
    if (*end != '\0') return std::nullopt;
    p.delta = delta;
    p.reason = reason;
    return p;
  }
  if (std::sscanf(text.c_str(), "ball %63s for %63s%n", skin, reason, &used) == 2 &&
      used == static_cast<int>(text.size())) {
    p.coins = false;
    p.skin = skin;
    p.reason = reason;
    return p;
  }
  return std::nullopt;
}

Reason ReasonOf(const std::string& word) {
  if (word == "win" || word == "triple") return Reason::Win;
  if (word == "chest") return Reason::Chest;
  if (word == "challenge") return Reason::Challenge;
  if (word == "offer") return Reason::Offer;
  if (word == "buy") return Reason::Purchase;
  if (word == "videos" || word == "follow" || word == "all") return Reason::Other;
  return Reason::Unknown;
}

std::optional<double> StoredBalance(const std::string& canon) {
  if (canon.rfind("i:", 0) == 0) return std::strtod(canon.c_str() + 2, nullptr);
  if (canon.rfind("f:", 0) == 0) return std::strtod(canon.c_str() + 2, nullptr);
  if (canon.rfind("s:", 0) != 0 || canon.size() == 2) return std::nullopt;
  const char* begin = canon.c_str() + 2;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(begin, &end);
  // strtod skips leading spaces and stops at the first character it can't use, so " 5" and "5x"
  // are both refused here, as are overflow and infinity.
  if (errno != 0 || *end != '\0' || !std::isfinite(v) || std::isspace(*begin)) return std::nullopt;
  return v;
}

bool ExactBalance(double value) {
  // Up to 10^15, which is below 2^53, a double holds each whole number exactly. NaN fails the
  // comparisons.
  return value >= 0 && value <= 1e15 && std::floor(value) == value;
}

}  // namespace monkey
