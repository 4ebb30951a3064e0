#include "foundation/StoredBalance.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>
#include <variant>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Store.h"

namespace ZintGames {

std::string StoredBalance::Text(double balance) {
  // Fixed notation never switches to an exponent, so even a huge balance stays plain digits;
  // the largest double needs 309 of them.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, balance, std::chars_format::fixed);
  if (r.ec != std::errc()) return "0";
  return std::string(buf, r.ptr);
}

double StoredBalance::Bounded(double balance) {
  // NaN and negative zero count as negative too, so the store never holds "-0" or "nan".
  if (!(balance > 0)) return 0.0;
  if (balance <= kMost) return balance;
  engine::Log::Warning("The coin balance of " + Text(balance) +
                       " is above the most a player can hold; " + "it is kept at " + Text(kMost));
  return kMost;
}

bool StoredBalance::Parse(const std::string& text, double& out) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, value, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != end || !std::isfinite(value)) return false;
  out = value;
  return true;
}

double StoredBalance::Load(const std::string& key, double defaultBalance) {
  const std::optional<engine::Store::Value> stored = engine::Engine::Current().store().Get(key);
  if (!stored) return defaultBalance;
  // A balance stored as a number by an older form of the game is the player's, whatever the
  // default is now.
  if (const int* legacy = std::get_if<int>(&*stored)) return *legacy;
  if (const float* legacy = std::get_if<float>(&*stored)) return *legacy;

  const std::string& text = std::get<std::string>(*stored);
  double balance = 0;
  if (Parse(text, balance)) {
    if (balance > kMost) {
      // Kept so that nothing the player had is lost; Bounded warns when the balance is set.
      engine::PlayerPrefs::SetString(key + "Clamped", text);
    }
    return balance;
  }

  const std::string keptUnder = key + "Unreadable";
  engine::PlayerPrefs::SetString(keptUnder, text);
  engine::Log::Warning("The stored balance \"" + key + "\" holds \"" + text +
                       "\", which is not a number; starting from the default balance of " +
                       Text(defaultBalance) + " and keeping the text under \"" + keptUnder + "\"");
  return defaultBalance;
}

}  // namespace ZintGames
