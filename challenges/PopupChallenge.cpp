/*
 * Fills the challenge list with rows borrowed from the effect pool and closes it on request. Rows
 * are added one at a time, so a pool that runs out leaves a shorter list, not an empty one.
 */
#include "challenges/PopupChallenge.h"

#include "challenges/ChallengeItem.h"
#include "challenges/ChallengeManager.h"
#include "foundation/EffectPooler.h"
#include "platform/Log.h"

void PopupChallenge::Init() {
  challengeItems.clear();
  ChallengeManager* manager = ChallengeManager::Instance();
  EffectPooler* pool = EffectPooler::Instance();
  if (!manager || !pool) {
    engine::Log::Warning(std::string("PopupChallenge: no ") +
                         (manager ? "effect pool to take the rows from" : "challenge manager") +
                         "; the list is empty");
    return;
  }
  for (const ChallengeDetail* challenge : manager->ChallengeDetailList()) {
    ChallengeItem* row = pool->GetPooledObject<ChallengeItem>("");
    if (!row) {
      engine::Log::Warning("PopupChallenge: the effect pool has no challenge row to lend");
      return;
    }
    row->Initialize(*challenge);
    challengeItems.emplace_back(row);
    if (challengesContent) row->transform().SetParent(challengesContent.Get(), false);
    // Set after the parenting, so the row has scale 1 under the content whatever scale it had
    // before.
    row->transform().SetLocalScale(engine::Vector3(1, 1, 1));
    // The row needs this to close the list when its challenge starts.
    row->SetPopup(this);
  }
}

void PopupChallenge::OnCloseButtonClick() {
  Close(0);
}
