#pragma once
#include <vector>

#include "challenges/ChallengeDetail.h"
#include "challenges/ChallengeDetailReorderable.h"
#include "foundation/MonoSingleton.h"
#include "platform/Fields.h"
#include "platform/Template.h"

// Holds the challenge catalogue, remembers the challenge being offered or played, opens the
// challenge list and, after each level build, finds the challenge that has just been unlocked.
class ChallengeManager : public ZintGames::MonoSingleton<ChallengeManager> {
 public:
  ChallengeDetailReorderable challengeDetails;
  engine::TemplateRef popupChallengeTemplate;
  engine::TemplateRef popupPauseTemplate;

  template <class F>
  static void Fields(F& f) {
    ZintGames::MonoSingleton<ChallengeManager>::Fields(f);
    f.Field("challengeDetails", &ChallengeManager::challengeDetails);
    f.Field("popupChallengeTemplate", &ChallengeManager::popupChallengeTemplate);
    f.Field("popupPauseTemplate", &ChallengeManager::popupPauseTemplate);
    f.Method("OpenChallengePopup", &ChallengeManager::OpenChallengePopup);
    if constexpr (requires { f.obj.CheckCatalogue(f.json, f.ctx); }) {
      f.obj.CheckCatalogue(f.json, f.ctx);
    }
  }
  // Fails the read, naming the entry, on an empty slot or an id used twice (two challenges
  // would share one stored state and best time).
  void CheckCatalogue(const engine::Json& json, engine::ReadContext& ctx) const;

  bool WantsFrameUpdates() const override { return false; }

  // The catalogue's order, copied on first use and kept.
  const std::vector<const ChallengeDetail*>& ChallengeDetailList();
  const ChallengeDetail* CurrentChallenge() const { return currentChallenge; }
  void SetCurrentChallenge(const ChallengeDetail* value) { currentChallenge = value; }

  // The first challenge of the list whose reading unlocks it now; at most one per call.
  const ChallengeDetail* GetNewChallengeUnlocked();
  void OpenChallengePopup();
  // The pause of the attempt being played: resume or give up.
  void OpenPausePopup();

 private:
  std::vector<const ChallengeDetail*> challengeDetailList;
  bool isListBuilt = false;
  // Points into `challengeDetails`, which holds the assets for the manager's whole life.
  const ChallengeDetail* currentChallenge = nullptr;
};
