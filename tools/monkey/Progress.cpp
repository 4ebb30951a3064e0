#include "tools/monkey/Progress.h"

#include <algorithm>
#include <string_view>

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
  map_.Tried(screenKey, what, now_);
  // What follows this press is its own doing, not the last one's.
  press_.reset();
}

namespace {

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// What a press on a HUD button does when it is heard: the popup it opens, or what it moves.
std::string EffectOf(const std::string& path) {
  if (StartsWith(path, "Canvas/GamePanel/Market")) return "PopupMarket";
  if (StartsWith(path, "Canvas/GamePanel/Top/Settings")) return "PopupSettings";
  if (StartsWith(path, "Canvas/GamePanel/Challenges")) return "PopupChallenge";
  if (StartsWith(path, "Canvas/GamePanel/Top/Restart")) return "a restart";
  if (StartsWith(path, "Canvas/GamePanel/Boom")) return "boom mode";
  if (StartsWith(path, "Canvas/BallPanel/BallSpawner")) return "a ball dropped";
  return "";
}

constexpr double kPressSeconds = 1.0;

}  // namespace

void Progress::NotePress(const Screen& screen, const std::string& path) {
  if (screen.popups.empty() || screen.videoShowing || EffectOf(path).empty()) return;
  press_ = Press{path, screen.popups, screen.boomMode, now_};
}

std::optional<Progress::Verdict> Progress::PressedThrough(const Screen& screen,
                                                          const std::string& moved) {
  if (!press_) return std::nullopt;
  const Press p = *press_;
  if (now_ - p.at > kPressSeconds) press_.reset();
  // Once a covering popup has gone, what the press does may be its due.
  for (const std::string& name : p.popups) {
    if (std::find(screen.popups.begin(), screen.popups.end(), name) == screen.popups.end()) {
      press_.reset();
      return std::nullopt;
    }
  }
  const std::string effect = EffectOf(p.path);
  bool heard = effect == moved || (effect == "boom mode" && screen.boomMode && !p.boomMode);
  for (const std::string& name : screen.popups) {
    if (name == effect && std::find(p.popups.begin(), p.popups.end(), name) == p.popups.end())
      heard = true;
  }
  if (!heard) return std::nullopt;
  press_.reset();
  std::string covered;
  for (const std::string& name : p.popups) covered += (covered.empty() ? "" : ", ") + name;
  return Verdict{"press-through-popup",
                 "the HUD button " + p.path + " took a press while " + covered +
                     " covered it: " + effect + (effect.rfind("Popup", 0) == 0 ? " opened" : ""),
                 false};
}

std::optional<Progress::Verdict> Progress::Look(engine::Engine&, const Screen& screen, double now) {
  LevelManager* level = LevelManager::Instance();
  if (level) {
    if (level->IsTimeout() != wasTimeout_) *moved_ = "a challenge timed out";
    if (level->IsChallenge() != wasChallenge_) *moved_ = "a challenge began or ended";
    wasTimeout_ = level->IsTimeout();
    wasChallenge_ = level->IsChallenge();
  }
  now_ = now;
  const std::optional<Verdict> through = PressedThrough(screen, *moved_);
  if (!moved_->empty()) {
    lastMove_ = now;
    lastMoveWhat_ = *moved_;
    moved_->clear();
    map_.Clear();
  }
  map_.Seen(screen);
  if (through) return through;

  // A countdown runs whenever an attempt is played with nothing over the level. The time it
  // stands still uncovered adds up across popups opened in between; only seeing it run again,
  // or the attempt's end, starts the count afresh.
  const bool covered =
      !screen.popups.empty() || screen.videoShowing ||
      (level && level->waitPanel && level->waitPanel->activeInHierarchy()) ||
      (level && level->tapToStartPanel && level->tapToStartPanel->gameObject().activeInHierarchy());
  const bool running = level && level->CountdownTween() && level->CountdownTween()->IsPlaying();
  const double since = lastLook_ < 0 ? 0 : now - lastLook_;
  lastLook_ = now;
  if (!level || !level->IsChallenge() || level->IsTimeout() || running) {
    countdownStill_ = 0;
  } else if (!covered) {
    countdownStill_ += since;
    if (countdownStill_ >= kFrozenSeconds) {
      return Verdict{"countdown-frozen",
                     "the challenge countdown has stood still for " +
                         std::to_string(static_cast<int>(countdownStill_)) +
                         " s of game time with nothing over the level (it shows \"" +
                         (level->timeText ? level->timeText->text() : std::string()) + "\"); " +
                         screen.Describe()};
    }
  }

  const double still = now - lastMove_;
  if (still < kStuckSeconds) return std::nullopt;
  const bool allTried = map_.Exhausted(screen.Key());
  if (!allTried && still < kHopelessSeconds) return std::nullopt;
  return Verdict{
      "stuck", "nothing has moved the game on for " + std::to_string(static_cast<int>(still)) +
                   " s of game time (last: " + lastMoveWhat_ + ")" +
                   (allTried ? ", though everything was tried here and where it led" : "") + "; " +
                   screen.Describe()};
}

}  // namespace monkey
