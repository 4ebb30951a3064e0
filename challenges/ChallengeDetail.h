#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "levelplay/LevelTable.h"
#include "market/BallType.h"
#include "market/Reward.h"
#include "platform/AssetDatabase.h"
#include "platform/Fields.h"
#include "platform/ui/Sprite.h"

// Where the player stands with one challenge; stored as its number.
enum class ChallengeState : int32_t { Locked = 0, Unlocked = 1, Passed = 2, Failed = 3 };

template <>
struct engine::EnumNames<ChallengeState> {
  static constexpr std::array names{"Locked", "Unlocked", "Passed", "Failed"};
};

// One timed challenge as authored (data/challenges/NAME.json): its own level, the time it must
// be solved in, the player level from which it is open and its reward. The asset is shared and
// read-only; the player's state and best time live in the store under keys made from its id.
class ChallengeDetail {
 public:
  // What a challenge may ask and pay, checked at load.
  static constexpr float kMaxSeconds = 3600;
  static constexpr int32_t kMaxCoins = 100000;

  int32_t id = 0;
  int32_t levelToUnlock = 1;
  engine::Sprite challengeSprite;
  int32_t coin = 0;
  std::shared_ptr<const BallType> ball;
  float time = 0;
  RewardType rewardType = RewardType::Coin;
  engine::AssetRef<LevelTable> challengeLevel;
  // Set by the reading that unlocked the challenge, cleared by the next reading; memory only,
  // so a new run starts with every mark cleared.
  mutable bool IsNewUnlocked = false;

  template <class F>
  static void Fields(F& f) {
    f.Field("id", &ChallengeDetail::id);
    f.Field("levelToUnlock", &ChallengeDetail::levelToUnlock);
    f.Field("challengeSprite", &ChallengeDetail::challengeSprite);
    f.Field("coin", &ChallengeDetail::coin);
    f.Field("ball", &ChallengeDetail::ball);
    f.Field("time", &ChallengeDetail::time);
    f.Field("rewardType", &ChallengeDetail::rewardType);
    f.Field("challengeLevel", &ChallengeDetail::challengeLevel);
    if constexpr (requires { f.obj.CheckData(f.ctx); }) f.obj.CheckData(f.ctx);
  }
  // Refuses a challenge that could not be played or paid, naming the field at fault.
  void CheckData(engine::ReadContext& ctx) const;

  // What the challenge pays the first time it is won.
  Reward reward() const;

  std::string stateKey() const { return "challengeState" + std::to_string(id); }
  std::string bestScoreKey() const { return "challengeScore" + std::to_string(id); }
  // The player's level (stored 0-based) has reached `levelToUnlock` (1-based).
  bool IsUnlocked() const;

  // Reading unlocks a challenge whose level has been reached, storing it and marking it new.
  ChallengeState State() const;
  // A passed challenge stays passed when Failed is written.
  void SetState(ChallengeState value) const;
  // The fewest whole seconds the challenge was won in; 0 until it is won.
  int BestScore() const;
  void SetBestScore(int value) const;
};
