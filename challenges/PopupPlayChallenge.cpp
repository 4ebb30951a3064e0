/*
 * Offers a newly unlocked challenge and acts on the player's answer. Offer makes the challenge
 * current and fills the popup through Init; the play button then only has to start the level, and
 * the close button runs the callback that Offer set.
 */
#include "challenges/PopupPlayChallenge.h"

#include <charconv>

#include "challenges/ChallengeDetail.h"
#include "challenges/ChallengeManager.h"
#include "foundation/PopupManager.h"
#include "levelplay/LevelManager.h"
#include "market/Reward.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

std::string PopupPlayChallenge::FormatSeconds(float seconds) {
  char text[32];
  // to_chars writes no terminating zero, so the string is cut at r.ptr.
  const auto r = std::to_chars(text, text + sizeof text, seconds);
  return std::string(text, r.ptr);
}

void PopupPlayChallenge::Init(const ::ChallengeDetail& challengeDetail) {
  ChallengeDetail = &challengeDetail;
  if (challengeImage) challengeImage->SetSprite(challengeDetail.challengeSprite);
  if (timeText) timeText->SetText(FormatSeconds(challengeDetail.time) + " SECONDS");
  challengeDetail.reward().ShowOn(ballIcon.Get(), coinText.Get(), Reward::Layout::AmountFirst);
}

void PopupPlayChallenge::OnPlayButtonClick() {
  if (LevelManager* level = LevelManager::Instance()) level->PlayChallenge();
  Close(0);
}

// Only this way out runs OnCloseClick; playing closes the popup without it.
void PopupPlayChallenge::OnCloseButtonClick() {
  if (OnCloseClick) OnCloseClick();
  Close(0);
}

bool PopupPlayChallenge::Offer(LevelManager& level) {
  ChallengeManager* manager = ChallengeManager::Instance();
  if (!manager) return false;
  const ::ChallengeDetail* challenge = manager->GetNewChallengeUnlocked();
  if (!challenge) return false;
  // Set before the popup opens, because its play button passes no challenge on.
  manager->SetCurrentChallenge(challenge);
  // Without its popup the challenge stays unlocked and waits in the list.
  return ZintGames::Popup::PopupManager::Open<PopupPlayChallenge>(
             level.popupPlayChallengeTemplate,
             {"LevelManager", "play-challenge popup", "the offer is skipped"},
             [&](PopupPlayChallenge& popup) {
               popup.Init(*challenge);
               // Runs after Offer has returned, so it holds its own Ref and tests it then.
               popup.OnCloseClick = [ref = engine::Ref<LevelManager>(&level)] {
                 if (ref) ref->ShowTapToStart();
               };
             }) != nullptr;
}
