#include "tools/monkey/Progress.h"

#include "levelplay/Events.h"
#include "levelplay/LevelManager.h"
#include "levelplay/TapToStartPanel.h"
#include "platform/Engine.h"
#include "platform/ui/Label.h"
#include "tools/monkey/Screen.h"

namespace monkey {

Progress::Progress(engine::Engine&) : moved_(std::make_shared<std::string>()) {
  // The hub goes with the engine; the flag it sets is shared, so neither outlives the other.
  auto moved = moved_;
  Events::OnBallSpawn.AddListener(nullptr, [moved](Ball&) { *moved = "a ball dropped"; });
  Events::OnFinishCheck.AddListener(nullptr, [moved] { *moved = "a win check filled"; });
  Events::TapToStart.AddListener(nullptr, [moved] { *moved = "play started"; });
  Events::OnRestart.AddListener(nullptr, [moved] { *moved = "a restart"; });
  Events::OnBoomSelected.AddListener(nullptr,
                                     [moved](engine::Vector3) { *moved = "a boom fired"; });
}

void Progress::NoteCommit(const std::vector<engine::StoreChange>& changes) {
  for (const auto& c : changes) {
    // The player's switches and choice of skin flip back and forth without going anywhere.
    if (c.key == "SoundKey" || c.key == "HapticKey" || c.key == "SelectedBall") continue;
    *moved_ = "stored " + c.key;
    return;
  }
}

void Progress::NoteTried(const std::string& screenKey, const std::string& what) {
  tried_[screenKey].insert(what);
}

bool Progress::Tried(const std::string& screenKey, const std::string& what) const {
  const auto it = tried_.find(screenKey);
  return it != tried_.end() && it->second.count(what) != 0;
}

std::optional<Progress::Verdict> Progress::Look(engine::Engine&, const Screen& screen, double now) {
  LevelManager* level = LevelManager::Instance();
  if (level) {
    if (level->IsTimeout() != wasTimeout_) *moved_ = "a challenge timed out";
    if (level->IsChallenge() != wasChallenge_) *moved_ = "a challenge began or ended";
    wasTimeout_ = level->IsTimeout();
    wasChallenge_ = level->IsChallenge();
  }
  if (!moved_->empty()) {
    lastMove_ = now;
    lastMoveWhat_ = *moved_;
    moved_->clear();
    tried_.clear();
  }

  // A countdown runs whenever an attempt is played with nothing over the level.
  const bool covered =
      !screen.popups.empty() || screen.videoShowing ||
      (level && level->waitPanel && level->waitPanel->activeInHierarchy()) ||
      (level && level->tapToStartPanel && level->tapToStartPanel->gameObject().activeInHierarchy());
  const bool running = level && level->CountdownTween() && level->CountdownTween()->IsPlaying();
  if (level && level->IsChallenge() && !level->IsTimeout() && !covered && !running) {
    if (countdownStill_ < 0) countdownStill_ = now;
    if (now - countdownStill_ >= kStuckSeconds) {
      return Verdict{"countdown-frozen",
                     "the challenge countdown has stood still for " +
                         std::to_string(static_cast<int>(now - countdownStill_)) +
                         " s of game time with nothing over the level (it shows \"" +
                         (level->timeText ? level->timeText->text() : std::string()) + "\"); " +
                         screen.Describe()};
    }
  } else {
    countdownStill_ = -1;
  }

  const double still = now - lastMove_;
  if (still < kStuckSeconds) return std::nullopt;
  bool allTried = true;
  const std::string key = screen.Key();
  for (const Target& t : screen.targets) allTried = allTried && Tried(key, "tap " + t.path);
  if (screen.pod) allTried = allTried && Tried(key, "touch-pod");
  if (!screen.balls.empty()) allTried = allTried && Tried(key, "touch-ball");
  if (!allTried && still < kHopelessSeconds) return std::nullopt;
  return Verdict{"stuck", "nothing has moved the game on for " +
                              std::to_string(static_cast<int>(still)) +
                              " s of game time (last: " + lastMoveWhat_ + ")" +
                              (allTried ? ", though every button here was tried" : "") + "; " +
                              screen.Describe()};
}

}  // namespace monkey
