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
  long long delta = 0;
  long long balance = 0;
  int used = 0;
  if (std::sscanf(text.c_str(), "coins %lld for %63[^,], balance %lld%n", &delta, reason, &balance,
                  &used) == 3 &&
      used == static_cast<int>(text.size()) && (text[6] == '+' || text[6] == '-')) {
    p.delta = delta;
    p.balance = balance;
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
  if (word == "market" || word == "purchase") return Reason::Purchase;
  return Reason::Unknown;
}

std::optional<long double> StoredBalance(const std::string& canon) {
  if (canon.rfind("i:", 0) == 0) return std::strtold(canon.c_str() + 2, nullptr);
  if (canon.rfind("f:", 0) == 0) return std::strtold(canon.c_str() + 2, nullptr);
  if (canon.rfind("s:", 0) != 0 || canon.size() == 2) return std::nullopt;
  const char* begin = canon.c_str() + 2;
  char* end = nullptr;
  errno = 0;
  const long double v = std::strtold(begin, &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v) || std::isspace(*begin)) return std::nullopt;
  return v;
}

bool ExactBalance(long double value) {
  return value >= 0 && value <= 1e15L && std::floor(value) == value;
}

}  // namespace monkey
