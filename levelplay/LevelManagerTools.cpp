// The boom and shake tools, once their buttons have granted a use: the boom waits for a tapped
// ball and places the bomb there; the shake jolts the pod.
#include "levelplay/LevelCreator.h"
#include "levelplay/LevelManager.h"
#include "platform/Log.h"
#include "platform/tween/NamedTween.h"

bool LevelManager::BoomButtonClick() {
  if (!CheckHasActiveBall()) return false;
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
  engine::GameObject& bomb = engine::Instantiate(*boomTemplate);
  bomb.transform().SetPosition(position);
  bomb.transform().SetRotation(engine::EulerToQuat(engine::Vector3(0)));
}

void LevelManager::ShakeButtonClick() {
  if (LevelCreator* creator = LevelCreator::Instance()) creator->ShakePod();
}
