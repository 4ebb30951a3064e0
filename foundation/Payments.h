#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The one way coins and ball skins reach the player, or coins leave for a buy. Each payment is
// logged once, as an info line, right after the store commit that holds it:
//   "coins +30 for win, balance 130"    the change, a reason word and the balance after
//   "ball Ball7 for chest"              the skin granted and a reason word
// so that adding up the lines of a run gives the stored balance at any moment, and a reward
// paid twice or never shows. Inside a PlayerPrefs::Transaction the line waits for the commit of
// the whole action; the caller stores whatever goes with the payment (a pending reward
// cleared, a skin unlocked) inside that transaction.
class Payments {
 public:
  // Reason words.
  static constexpr const char* kWin = "win";        // the win popup's next button
  static constexpr const char* kTriple = "triple";  // the win popup's triple reward
  static constexpr const char* kChest = "chest";    // a chest of the chest popup
  static constexpr const char* kChallenge = "challenge";
  static constexpr const char* kBuy = "buy";        // a market buy, coins and skin
  static constexpr const char* kVideos = "videos";  // a skin earned by videos in the market
  static constexpr const char* kOffer = "offer";    // the skin offered between levels
  static constexpr const char* kFollow = "follow";
  static constexpr const char* kAll = "all";  // every skin at once

  // Changes the balance by `delta` coins (negative: spent). The line gives the change the
  // balance really made, which differs from `delta` only where the balance meets its bounds.
  static void Coins(int64_t delta, std::string_view reason);
  // Logs the grant of the ball skin `id`; the caller stores the unlock in the same commit.
  static void BallGranted(int id, std::string_view reason);

  // The lines, for the readers that check them.
  static std::string CoinsLine(int64_t delta, std::string_view reason, double balance);
  static std::string BallLine(int id, std::string_view reason);
};
