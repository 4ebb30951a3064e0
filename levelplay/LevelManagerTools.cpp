// The boom and shake tools, once their buttons have granted a use: the boom waits for a tapped
// ball and places the bomb there; the shake jolts the pod.
#include "levelplay/LevelCreator.h"
#include "levelplay/LevelManager.h"
#include "platform/Log.h"
#include "platform/tween/NamedTween.h"

bool LevelManager::CanUseTools() const {
  if (isBoomMode || isBoomWait) return false;
  if (IsChallenge() && isTimeout) return false;
  // The check stops when the pod is solved and is started again for the next level's play.
  return IsInvoking(kCheckValid);
}

bool LevelManager::BoomButtonClick() {
  // A boom granted when there is nothing to blast or no play to blast in (the win check has
  // begun, the level is won) would outlive its level.
  if (!CheckHasActiveBall() || !CanUseTools()) return false;
  isBoomMode = true;
  SetActiveBallPanel(false);
  if (boomInstruction) {
    engine::Transform& t = boomInstruction->transform();
    // Each boom breathes from the hint's authored size, not from where the last one stopped.
    if (!boomInstructionScale) boomInstructionScale = t.localScale();
    t.SetLocalScale(*boomInstructionScale);
    boomInstruction->SetActive(true);
    engine::NamedTweenArgs args;
    args.amount = engine::Vector3(1.1f);
    args.easetype = engine::EaseType::Linear;
    args.looptype = engine::LoopType::PingPong;
    args.time = 0.5f;
    engine::NamedTween::ScaleBy(*boomInstruction, args);
  }
  return true;
}

void LevelManager::OnBoomSelected(engine::Vector3 position) {
  if (boomInstruction) {
    engine::NamedTween::Stop(*boomInstruction);
    boomInstruction->SetActive(false);
  }
  if (!boomTemplate) {
    engine::Log::Warning("LevelManager: no boom template; skipped");
    return;
  }
  engine::GameObject& made = engine::Instantiate(*boomTemplate);
  made.transform().SetPosition(position);
  made.transform().SetRotation(engine::EulerToQuat(engine::Vector3(0)));
  bomb = made;
}

void LevelManager::CancelBoom() {
  if (!isBoomMode && !isBoomWait) return;
  const bool ballChosen = isBoomWait;
  isBoomMode = false;
  isBoomWait = false;
  if (boomInstruction) {
    engine::NamedTween::Stop(*boomInstruction);
    boomInstruction->SetActive(false);
  }
  // The bomb's countdown dies with it; a blast already growing finds the boom over and leaves
  // the panels alone.
  if (engine::GameObject* armed = bomb.Get()) {
    armed->SetActive(false);  // its routine ends now, not at the end of the frame
    engine::Destroy(*armed);
  }
  bomb.Reset();
  SetActiveBallPanel(true);
  // The blast would have let the countdown go on (the tool's press held it).
  if (IsChallenge()) ContinueCountdown();
  OnBoomCancelled.Invoke(ballChosen);
}

void LevelManager::ShakeButtonClick() {
  // The stuck ball gets its chance to settle before the try is called lost again.
  stuckChecks = 0;
  if (LevelCreator* creator = LevelCreator::Instance()) creator->ShakePod();
}
