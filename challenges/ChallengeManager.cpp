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
  isListBuilt = true;
  for (const auto& entry : challengeDetails.List) {
    if (entry) challengeDetailList.push_back(entry.get());
  }
  return challengeDetailList;
}

const ChallengeDetail* ChallengeManager::GetNewChallengeUnlocked() {
  for (const ChallengeDetail* challenge : ChallengeDetailList()) {
    if (challenge->State() == ChallengeState::Unlocked && challenge->IsNewUnlocked) {
      return challenge;
    }
  }
  return nullptr;
}

void ChallengeManager::OpenChallengePopup() {
  if (!popupChallengeTemplate) {
    engine::Log::Warning("ChallengeManager: no challenge list template; the list stays closed");
    return;
  }
  engine::GameObject& made = engine::Instantiate(*popupChallengeTemplate);
  auto* popup = made.GetComponent<PopupChallenge>();
  auto* popups = ZintGames::Popup::PopupManager::Instance();
  if (!popup || !popups) {
    engine::Log::Warning(
        std::string("ChallengeManager: ") +
        (popup ? "no popup manager to show the challenge list on"
               : "the template '" + popupChallengeTemplate.name() + "' has no PopupChallenge") +
        "; the list stays closed");
    engine::DestroyImmediate(made);
    return;
  }
  popup->Init();
  popups->Show(*popup, 0, false);
}

void ChallengeManager::OpenPausePopup() {
  if (!popupPauseTemplate) {
    engine::Log::Warning("ChallengeManager: no pause popup template; the attempt goes on");
    return;
  }
  engine::GameObject& made = engine::Instantiate(*popupPauseTemplate);
  auto* popup = made.GetComponent<ZintGames::Popup::PopupBase>();
  auto* popups = ZintGames::Popup::PopupManager::Instance();
  if (!popup || !popups) {
    engine::Log::Warning(std::string("ChallengeManager: ") +
                         (popup ? "no popup manager to show the pause on"
                                : "the template '" + popupPauseTemplate.name() + "' has no popup") +
                         "; the attempt goes on");
    engine::DestroyImmediate(made);
    return;
  }
  popups->Show(*popup, 0, false);
}
