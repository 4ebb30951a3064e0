/*
 * Registers the challenge manager, the list row and the popups, each under a string name. That
 * name is separate from the C++ class name, so renaming a class leaves the registered name as it
 * was unless the string changes too.
 */
#include "challenges/RegisterChallengesTypes.h"

#include "challenges/ChallengeItem.h"
#include "challenges/ChallengeManager.h"
#include "challenges/PopupChallenge.h"
#include "challenges/PopupFailedChallenge.h"
#include "challenges/PopupPauseChallenge.h"
#include "challenges/PopupPlayChallenge.h"
#include "challenges/PopupWinChallenge.h"
#include "platform/Register.h"

void RegisterChallengesTypes() {
  engine::RegisterType<ChallengeManager>("ChallengeManager");
  engine::RegisterType<ChallengeItem>("ChallengeItem");
  engine::RegisterType<PopupChallenge>("PopupChallenge");
  engine::RegisterType<PopupPlayChallenge>("PopupPlayChallenge");
  engine::RegisterType<PopupWinChallenge>("PopupWinChallenge");
  engine::RegisterType<PopupFailedChallenge>("PopupFailedChallenge");
  engine::RegisterType<PopupPauseChallenge>("PopupPauseChallenge");
}
