#pragma once
#include <optional>
#include <string>

// Rewards earned and not yet collected. A win stores them in its own commit and the commit
// that pays one clears it, so a game ended at any moment (a phone ends a game in the
// background without warning) neither loses a reward nor pays one twice: the next start offers
// what is left (LevelManager::ResumePendingRewards).
//
// Stored keys, all integers:
//   "PendingWinLevel"    the win of this level (1-based, the level reached by the win) still has
//                        its reward to pay
//   "PendingWinCoins"    0 while the choice is open (30 coins, or 90 after a video); the coins
//                        chosen once they are on their way to the counter
//   "PendingWinReported" 1 once the win popup has reported the finished level
//   "PendingChestKeys"   keys left in that win's chest popup; 0 with the first keys spent means
//                        the offer of more for a video stands
//   "PendingChestExtra"  1 once the extra keys were given
//   "PendingChestPrize"  the Id of the prize ball won in that chest popup
//   "PendingChallenge"   the id of a challenge passed whose reward has not been claimed
class PendingRewards {
 public:
  // The win popup's two rewards: the next button's, and the triple one after a video.
  static constexpr int kPlainWinCoins = 30;
  static constexpr int kTripleWinCoins = 90;

  static inline const std::string WinLevelKey = "PendingWinLevel";
  static inline const std::string WinCoinsKey = "PendingWinCoins";
  static inline const std::string WinReportedKey = "PendingWinReported";
  static inline const std::string ChestKeysKey = "PendingChestKeys";
  static inline const std::string ChestExtraKey = "PendingChestExtra";
  static inline const std::string ChestPrizeKey = "PendingChestPrize";
  static inline const std::string ChallengeKey = "PendingChallenge";

  struct Win {
    int level = 0;
    int coins = 0;  // 0: not chosen yet
    bool reported = false;
  };
  // Read from the store on every call; a value that could not come from the game (an edited
  // save) is taken in its nearest sound form, with a warning naming the key.
  static std::optional<Win> PendingWin();
  // The win of `level` is won; its reward is open to choose.
  static void StoreWin(int level);
  // Only while a win is pending: its popup exists without one in tests and tools.
  static void ChooseWinCoins(int coins);
  static void MarkWinReported();
  static void ClearWin();

  struct Chest {
    int keys = 0;
    bool extra = false;
    std::optional<int> prize;
  };
  // Whether a chest popup is waiting to be taken up.
  static bool HasPendingChest();
  // The chest popup that waits, for a popup that deals `keyCount` keys a round.
  static std::optional<Chest> PendingChest(int keyCount);
  static void StoreChest(const Chest& chest);
  static void ClearChest();

  static std::optional<int> PendingChallenge();
  static void StoreChallenge(int id);
  static void ClearChallenge();
};
