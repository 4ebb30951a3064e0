#include "game/GameWiring.h"

#include <stdexcept>

#include "challenges/ChallengeDetail.h"
#include "challenges/ChallengeManager.h"
#include "challenges/PopupPlayChallenge.h"
#include "challenges/PopupWinChallenge.h"
#include "foundation/UserDataManager.h"
#include "levelplay/BallPanel.h"
#include "levelplay/LevelManager.h"
#include "market/BallType.h"
#include "market/MarketManager.h"
#include "platform/Engine.h"
#include "rewards/PopupSkinUnlocked.h"
#include "sound/SoundManager.h"

namespace {

void ShowBallPanel(bool active) {
  if (LevelManager* level = LevelManager::Instance()) level->SetActiveBallPanel(active);
}

bool BallPanelShown() {
  const LevelManager* level = LevelManager::Instance();
  const BallPanel* panel = level ? level->ballPanel() : nullptr;
  return panel && panel->gameObject().activeSelf();
}

// Only ever switches the effects on; a stored "off" reaches the sound manager through the
// sound toggle.
void SwitchSoundOn() {
  SoundManager* sound = SoundManager::Instance();
  // The managers scene builds the player data before the sound manager, and an object of a
  // scene still being loaded does not count as active until its own hooks run; its editor
  // values are already in, so switching it on now sticks.
  if (!sound) sound = engine::FindObjectOfType<SoundManager>(true);
  if (sound) sound->isSoundOn = true;
}

// The controller hands over the offered skin; the popup keeps the market's own entry for it.
void SetupSkinUnlockedPopup(ZintGames::Popup::PopupBase& popup, const BallType& type) {
  auto* offer = dynamic_cast<PopupSkinUnlocked*>(&popup);
  if (!offer) return;
  offer->SetBallIcon(type.MarketIcon);
  if (MarketManager* market = MarketManager::Instance()) {
    for (const auto& entry : market->BallTypeMarketList()) {
      if (entry && entry.get() == &type) offer->SetDetails(entry);
    }
  }
}

const ChallengeDetail* CurrentChallenge() {
  ChallengeManager* manager = ChallengeManager::Instance();
  return manager ? manager->CurrentChallenge() : nullptr;
}

// Level play runs the challenges of the catalogue, which is built on it.
LevelManager::ChallengeHooks ChallengeHooks() {
  LevelManager::ChallengeHooks hooks;
  hooks.currentLevel = []() -> const LevelTable* {
    const ChallengeDetail* c = CurrentChallenge();
    return c ? c->challengeLevel.get() : nullptr;
  };
  hooks.currentTime = [] {
    const ChallengeDetail* c = CurrentChallenge();
    return c ? c->time : 0.0f;
  };
  hooks.markCurrentFailed = [] {
    if (const ChallengeDetail* c = CurrentChallenge()) c->SetState(ChallengeState::Failed);
  };
  hooks.openPlayChallengePopup = [](LevelManager& level) {
    return PopupPlayChallenge::Offer(level);
  };
  hooks.resumePendingClaim = [](LevelManager& level) {
    return PopupWinChallenge::ResumePending(level);
  };
  hooks.openChallengeList = [] {
    if (ChallengeManager* manager = ChallengeManager::Instance()) manager->OpenChallengePopup();
  };
  hooks.openPausePopup = [] {
    if (ChallengeManager* manager = ChallengeManager::Instance()) manager->OpenPausePopup();
  };
  return hooks;
}

}  // namespace

void WireGame(engine::Engine& engine) {
  // The hooks are set through the running engine's slots.
  if (&engine != engine::Engine::CurrentOrNull())
    throw std::logic_error("WireGame: the engine is not the running one");
  MarketManager::SetActiveBallPanelHook(ShowBallPanel);
  MarketManager::SetBallPanelShownHook(BallPanelShown);
  UserDataManager::SetSoundSwitchOn(SwitchSoundOn);
  LevelManager::SetupSkinUnlockedPopup = SetupSkinUnlockedPopup;
  LevelManager::Challenges() = ChallengeHooks();
}
