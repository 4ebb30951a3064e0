/*
 * Builds the popup that offers a newly unlocked challenge and handles its two ways out. Offer gets
 * the challenge from the manager, makes it current, creates the popup, fills it through Init and
 * shows it. Play then starts the current challenge, while closing runs the callback that Offer
 * installed.
 */
#include "challenges/PopupPlayChallenge.h"

#include <charconv>

#include "challenges/ChallengeDetail.h"
#include "challenges/ChallengeManager.h"
#include "foundation/PopupManager.h"
#include "levelplay/LevelManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

std::string PopupPlayChallenge::FormatSeconds(float seconds) {
  char text[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same float,
  // whatever the locale. It adds no terminator, so the string is cut at r.ptr.
  const auto r = std::to_chars(text, text + sizeof text, seconds);
  return std::string(text, r.ptr);
}

// Inside this class the member ChallengeDetail hides the type of the same name, hence the leading
// :: on the type.
void PopupPlayChallenge::Init(const ::ChallengeDetail& challengeDetail) {
  ChallengeDetail = &challengeDetail;
  if (challengeImage) challengeImage->SetSprite(challengeDetail.challengeSprite);
  if (timeText) timeText->SetText(FormatSeconds(challengeDetail.time) + " SECONDS");
  if (challengeDetail.rewardType == RewardType::Ball) {
    if (ballIcon) {
      ballIcon->gameObject().SetActive(true);
      if (challengeDetail.ball) ballIcon->SetSprite(challengeDetail.ball->MarketIcon);
    }
    if (coinText) coinText->gameObject().SetActive(false);
  } else {
    if (ballIcon) ballIcon->gameObject().SetActive(false);
    if (coinText) {
      coinText->gameObject().SetActive(true);
      coinText->SetText(std::to_string(challengeDetail.coin) + " <sprite=0>");
    }
  }
}

void PopupPlayChallenge::OnPlayButtonClick() {
  // Plays the manager's current challenge, not the pointer kept here; Offer has set both to the
  // same one.
  if (LevelManager* level = LevelManager::Instance()) level->PlayChallenge();
  Close(0);
}

void PopupPlayChallenge::OnCloseButtonClick() {
  // Calling an empty std::function throws, and the callback is empty until someone sets it.
  if (OnCloseClick) OnCloseClick();
  Close(0);
}

bool PopupPlayChallenge::Offer(LevelManager& level) {
  ChallengeManager* manager = ChallengeManager::Instance();
  if (!manager) return false;
  // This call also stores the unlock, so an offer that fails further down is not repeated: the
  // next reading clears the new mark.
  const ::ChallengeDetail* challenge = manager->GetNewChallengeUnlocked();
  if (!challenge) return false;
  manager->SetCurrentChallenge(challenge);
  if (!level.popupPlayChallengeTemplate) {
    // The challenge stays unlocked and waits in the list.
    engine::Log::Warning("LevelManager: no play-challenge popup template; the offer is skipped");
    return false;
  }
  engine::GameObject& made = engine::Instantiate(*level.popupPlayChallengeTemplate);
  auto* popup = made.GetComponent<PopupPlayChallenge>();
  auto* popups = ZintGames::Popup::PopupManager::Instance();
  if (!popup || !popups) {
    engine::Log::Error(std::string("LevelManager: ") +
                       (popup ? "no popup manager to show the challenge offer on"
                              : "the template '" + level.popupPlayChallengeTemplate.name() +
                                    "' has no PopupPlayChallenge") +
                       "; the offer is skipped");
    engine::DestroyImmediate(made);
    return false;
  }
  popup->Init(*challenge);
  // Holds a Ref and tests it when the popup closes, since the callback outlives this call.
  popup->OnCloseClick = [ref = engine::Ref<LevelManager>(&level)] {
    if (ref) ref->ShowTapToStart();
  };
  popups->Show(*popup, 0, false);
  return true;
}
