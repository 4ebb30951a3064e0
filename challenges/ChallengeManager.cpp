/*
 * Checks the challenge catalogue as it is read, serves it as a plain pointer list and opens the
 * challenge popups. The search for a new unlock goes through that list, so it follows the
 * catalogue's order.
 */
#include "challenges/ChallengeManager.h"

#include "challenges/PopupChallenge.h"
#include "foundation/PopupManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"

void ChallengeManager::CheckCatalogue(const engine::Json&, engine::ReadContext& ctx) const {
  engine::FieldScope field(ctx, "challengeDetails");
  engine::FieldScope list(ctx, "List");
  const auto& entries = challengeDetails.List;
  for (size_t i = 0; i < entries.size(); ++i) {
    engine::FieldScope entry(ctx, "[" + std::to_string(i) + "]");
    if (!entries[i]) ctx.Fail("expected a challenge, found none");
    // Comparing with earlier entries only meets each pair once and reports the later of two equal
    // ids, naming the earlier by its path.
    for (size_t k = 0; k < i; ++k) {
      if (entries[k] && entries[k]->id == entries[i]->id) {
        ctx.Fail("id " + std::to_string(entries[i]->id) + " is already used by '" +
                 entries[k].path() + "'; every challenge needs an id of its own");
      }
    }
  }
}

const std::vector<const ChallengeDetail*>& ChallengeManager::ChallengeDetailList() {
  if (isListBuilt) return challengeDetailList;
  // A flag, not the list's size, marks the work done, so an empty catalogue is not walked again.
  isListBuilt = true;
  for (const auto& entry : challengeDetails.List) {
    if (entry) challengeDetailList.push_back(entry.get());
  }
  return challengeDetailList;
}

const ChallengeDetail* ChallengeManager::GetNewChallengeUnlocked() {
  for (const ChallengeDetail* challenge : ChallengeDetailList()) {
    // State() is read before IsNewUnlocked, as that reading is what unlocks. Returning at the
    // first match leaves later challenges unread for the next call.
    if (challenge->State() == ChallengeState::Unlocked && challenge->IsNewUnlocked) {
      return challenge;
    }
  }
  return nullptr;
}

void ChallengeManager::OpenChallengePopup() {
  ZintGames::Popup::PopupManager::Open<PopupChallenge>(
      popupChallengeTemplate, {"ChallengeManager", "challenge list", "the list stays closed"});
}

void ChallengeManager::OpenPausePopup() {
  ZintGames::Popup::PopupManager::Open(popupPauseTemplate,
                                       {"ChallengeManager", "pause popup", "the attempt goes on"});
}
