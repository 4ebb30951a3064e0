#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "challenges/ChallengeDetail.h"
#include "challenges/ChallengeItem.h"
#include "challenges/ChallengeManager.h"
#include "challenges/PopupChallenge.h"
#include "challenges/PopupFailedChallenge.h"
#include "challenges/PopupPlayChallenge.h"
#include "challenges/PopupWinChallenge.h"
#include "levelplay/BallSpawner.h"
#include "levelplay/LevelCreator.h"
#include "levelplay/PopupWinCheck.h"
#include "platform/ui/Label.h"
#include "tests/rewards/RewardsWorld.h"

namespace challenges_test {

using Prefs = std::vector<std::pair<std::string, int>>;

// The shipped game headless with its eight challenges, driven through the pointer as a player
// drives it: the HUD's challenge button, the list's rows, the spawner buttons and the popups.
class ChallengeWorld : public rewards_test::RewardsWorld {
 protected:
  static ChallengeManager& Catalogue() { return *ChallengeManager::Instance(); }
  static LevelManager& Level() { return *LevelManager::Instance(); }
  // The catalogue's entry with this id.
  static const ChallengeDetail& Challenge(int id) {
    for (const ChallengeDetail* c : Catalogue().ChallengeDetailList()) {
      if (c->id == id) return *c;
    }
    throw std::runtime_error("no challenge " + std::to_string(id));
  }
  static int Stored(const std::string& key) { return engine::PlayerPrefs::GetInt(key, 0); }
  static std::string StateKey(int id) { return "challengeState" + std::to_string(id); }
  static std::string ScoreKey(int id) { return "challengeScore" + std::to_string(id); }

  // Starts play on the tap-to-start panel and opens the list from the HUD.
  PopupChallenge* OpenList() {
    if (TapToStartShown()) Tap(Level().tapToStartPanel->gameObject());
    RunFor(0.2f);
    engine::GameObject* button = engine::GameObject::Find("Canvas/GamePanel/Challenges");
    if (!button) return nullptr;
    Tap(*button);
    RunFor(0.4f);  // the list pops up
    return Open<PopupChallenge>();
  }
  ChallengeItem* Row(PopupChallenge& list, int id) {
    for (const auto& row : list.challengeItems) {
      if (row && row->challengeDetail()->id == id) return row.Get();
    }
    return nullptr;
  }
  // Plays a challenge from the list's row, as a player starts it.
  void PlayFromList(int id) {
    PopupChallenge* list = OpenList();
    ASSERT_NE(list, nullptr);
    ChallengeItem* row = Row(*list, id);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->playButton->activeInHierarchy());
    Tap(*row->playButton);
  }
  // Runs frames until `done` holds, at most `seconds`; whether it held.
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    for (const double end = engine->frameTime() + seconds; engine->frameTime() < end; Step()) {
      if (done()) return true;
    }
    return done();
  }
  bool LeadInOver() {
    return RunUntil([] { return !LevelManager::Instance()->waitPanel->activeSelf(); }, 6);
  }
  std::string WaitText() const { return Level().waitText->text(); }
  std::string TimeText() const { return Level().timeText->text(); }
  bool CountdownRunning() const {
    return Level().CountdownTween() && Level().CountdownTween()->IsPlaying();
  }
  // Taps every spawner until its count is spent, half a second between drops.
  void DropAll() {
    for (bool dropped = true; dropped;) {
      dropped = false;
      for (BallSpawner* s : engine->FindObjectsOfType<BallSpawner>()) {
        if (Level().GetCurrentBallAmount(s->index) <= 0) continue;
        Tap(s->gameObject());
        RunFor(0.5f);
        dropped = true;
      }
    }
  }
  int Remaining() const {
    int n = 0;
    for (size_t i = 0; i < Level().ballInfos.size(); ++i)
      n += Level().GetCurrentBallAmount(static_cast<int>(i));
    return n;
  }
};

}  // namespace challenges_test
