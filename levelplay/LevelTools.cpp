#include "levelplay/LevelTools.h"

#include "levelplay/ChallengeClock.h"
#include "levelplay/LevelHudLinks.h"
#include "platform/Log.h"
#include "platform/Objects.h"
#include "platform/Transform.h"
#include "platform/tween/NamedTween.h"

bool LevelTools::CanUse() const {
  if (boom_.isBoomMode || boom_.isBoomWait) return false;
  if (level_.isChallenge() && clock_.IsTimeout()) return false;
  // The check stops when the pod is solved and is started again for the next level's play.
  return level_.checkRunning();
}

bool LevelTools::StartBoom() {
  // A boom granted when there is nothing to blast or no play to blast in (the win check has
  // begun, the level is won) would outlive its level.
  if (!level_.hasActiveBall() || !CanUse()) return false;
  boom_.isBoomMode = true;
  hud_.SetBallPanelActive(false);
  if (engine::GameObject* hint = boom_.boomInstruction.Get()) {
    engine::Transform& t = hint->transform();
    // Each boom breathes from the hint's authored size, not from where the last one stopped.
    if (!hintScale_) hintScale_ = t.localScale();
    t.SetLocalScale(*hintScale_);
    hint->SetActive(true);
    engine::NamedTweenArgs args;
    args.amount = engine::Vector3(1.1f);
    args.easetype = engine::EaseType::Linear;
    args.looptype = engine::LoopType::PingPong;
    args.time = 0.5f;
    engine::NamedTween::ScaleBy(*hint, args);
  }
  return true;
}

void LevelTools::PlaceBomb(engine::Vector3 position) {
  if (engine::GameObject* hint = boom_.boomInstruction.Get()) {
    engine::NamedTween::Stop(*hint);
    hint->SetActive(false);
  }
  if (!boom_.boomTemplate) {
    engine::Log::Warning("LevelManager: no boom template; skipped");
    return;
  }
  engine::GameObject& made = engine::Instantiate(*boom_.boomTemplate);
  made.transform().SetPosition(position);
  made.transform().SetRotation(engine::EulerToQuat(engine::Vector3(0)));
  bomb_ = made;
}

void LevelTools::CancelBoom() {
  if (!boom_.isBoomMode && !boom_.isBoomWait) return;
  const bool ballChosen = boom_.isBoomWait;
  boom_.isBoomMode = false;
  boom_.isBoomWait = false;
  if (engine::GameObject* hint = boom_.boomInstruction.Get()) {
    engine::NamedTween::Stop(*hint);
    hint->SetActive(false);
  }
  // The bomb's countdown dies with it; a blast already growing finds the boom over and leaves
  // the panels alone.
  if (engine::GameObject* armed = bomb_.Get()) {
    armed->SetActive(false);  // its routine ends now, not at the end of the frame
    engine::Destroy(*armed);
  }
  bomb_.Reset();
  hud_.SetBallPanelActive(true);
  // The blast would have let the countdown go on (the tool's press held it).
  if (level_.isChallenge()) clock_.SetHeld(ChallengeClock::kHoldTool, false);
  boom_.onCancelled.Invoke(ballChosen);
}

void LevelTools::Shake() {
  if (level_.shakePod) level_.shakePod();
}
