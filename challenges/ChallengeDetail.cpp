/*
 * Checks a challenge's authored values at load and keeps the player's progress with it in the
 * store. Reading has side effects: State() turns a stored 0 into 1 once the level is reached, and
 * IsNewUnlocked holds from that call until the next State() finds the 1. Code that wants the mark
 * must therefore look at it between the two reads.
 */
#include "challenges/ChallengeDetail.h"

#include <sstream>

#include "foundation/UserDataManager.h"
#include "platform/Store.h"

void ChallengeDetail::CheckData(engine::ReadContext& ctx) const {
  auto fail = [&ctx](const char* field, const std::string& why) {
    engine::FieldScope scope(ctx, field);
    ctx.Fail(why);
  };
  if (id < 0) fail("id", "expected 0 or more, found " + std::to_string(id));
  if (levelToUnlock < 1) {
    fail("levelToUnlock",
         "expected a level number of 1 or more, found " + std::to_string(levelToUnlock));
  }
  // Below one second the countdown would end before its first number shows.
  // Above an hour it is no challenge; the countdown counts whole seconds in an int.
  if (!(time >= 1 && time <= kMaxSeconds)) {
    // NaN lands here too, since the range test is negated. Streaming prints 0.5 as "0.5", where
    // std::to_string would give "0.500000".
    std::ostringstream found;
    found << time;
    fail("time", "expected 1 to 3600 seconds, found " + found.str());
  }
  if (!challengeLevel) fail("challengeLevel", "missing: a challenge needs its own level");
  reward().CheckData(ctx, "a challenge", "coin", "ball", kMaxCoins);
}

Reward ChallengeDetail::reward() const {
  Reward r;
  r.kind = rewardType;
  r.amount = coin;
  r.ball = ball;
  return r;
}

bool ChallengeDetail::IsUnlocked() const {
  const UserDataManager* user = UserDataManager::Instance();
  const int level = user ? user->CurrentLevel() : 0;
  // A levelToUnlock of 5 opens at stored level 4; without user data only a levelToUnlock of 1
  // passes.
  return level + 1 >= levelToUnlock;
}

ChallengeState ChallengeDetail::State() const {
  switch (engine::PlayerPrefs::GetInt(stateKey(), 0)) {
    case 0:
      if (!IsUnlocked()) return ChallengeState::Locked;
      IsNewUnlocked = true;
      engine::PlayerPrefs::SetInt(stateKey(), 1);
      return ChallengeState::Unlocked;
    case 1:
      IsNewUnlocked = false;
      return ChallengeState::Unlocked;
    case 2:
      return ChallengeState::Passed;
    case 3:
      return ChallengeState::Failed;
    default:
      // A number this game never writes: left as it is until a state is written.
      return ChallengeState::Locked;
  }
}

void ChallengeDetail::SetState(ChallengeState value) const {
  switch (value) {
    case ChallengeState::Locked:
    case ChallengeState::Unlocked:
    case ChallengeState::Passed:
      engine::PlayerPrefs::SetInt(stateKey(), static_cast<int>(value));
      return;
    case ChallengeState::Failed:
      // 2 is Passed: losing a replay must not take the win away.
      if (engine::PlayerPrefs::GetInt(stateKey(), 0) == 2) return;
      engine::PlayerPrefs::SetInt(stateKey(), 3);
      return;
  }
}

int ChallengeDetail::BestScore() const {
  return engine::PlayerPrefs::GetInt(bestScoreKey(), 0);
}

// Overwrites without comparing, so the caller decides whether the value beats the old one.
void ChallengeDetail::SetBestScore(int value) const {
  engine::PlayerPrefs::SetInt(bestScoreKey(), value);
}
