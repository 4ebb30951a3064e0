/*
 * Changes the coin balance and queues a log line for each payment until the store commit. Coins
 * reads the balance before and after the change to learn what was really applied, while
 * BallGranted only logs and stores nothing.
 */
#include "foundation/Payments.h"

#include <cmath>

#include "foundation/StoredBalance.h"
#include "foundation/ZintUserDataManager.h"
#include "platform/Log.h"
#include "platform/Store.h"

std::string Payments::CoinsLine(int64_t delta, std::string_view reason, double balance) {
  // Only the plus is added here, as to_string writes the minus itself: 30 gives "+30" and -50
  // gives "-50".
  return "coins " + std::string(delta < 0 ? "" : "+") + std::to_string(delta) + " for " +
         std::string(reason) + ", balance " + ZintGames::StoredBalance::Text(balance);
}

std::string Payments::BallLine(int id, std::string_view reason) {
  return "ball Ball" + std::to_string(id) + " for " + std::string(reason);
}

void Payments::Coins(int64_t delta, std::string_view reason) {
  auto* purse = ZintGames::Obsolete::ZintUserDataManager::Instance();
  if (!purse) {
    engine::Log::Error("Payments: no player data; " + std::to_string(delta) + " coins for " +
                       std::string(reason) + " are not paid");
    return;
  }
  const double before = purse->Currency();
  purse->SetCurrency(before + static_cast<double>(delta));
  const double after = purse->Currency();
  // Two balances within the bounds differ by an exact double; it is whole unless a bound cut
  // a fraction off a balance edited by hand.
  const int64_t applied = std::llround(after - before);
  // The text is built now and captured by value, so it keeps this payment's balance if another
  // follows before the commit.
  engine::PlayerPrefs::AfterCommit(
      [line = CoinsLine(applied, reason, after)] { engine::Log::Info(line); });
}

void Payments::BallGranted(int id, std::string_view reason) {
  engine::PlayerPrefs::AfterCommit([line = BallLine(id, reason)] { engine::Log::Info(line); });
}
