/*
 * Binds the classes of level play to string names in the engine's type registry, so that a type
 * can be found by its text name instead of by its C++ class. The work is one flat run of
 * registrations with no branches and no state of its own. Each name is a plain literal, so
 * renaming a class in code leaves its registered name as it was. Pod alone gets a second entry, a
 * function that builds its template on demand.
 */
#include "levelplay/RegisterPlayTypes.h"

#include "levelplay/AdButton.h"
#include "levelplay/Ball.h"
#include "levelplay/BallFeedback.h"
#include "levelplay/BallPanel.h"
#include "levelplay/BallSpawner.h"
#include "levelplay/Boom.h"
#include "levelplay/BoomAttack.h"
#include "levelplay/BoomButton.h"
#include "levelplay/BoomCam.h"
#include "levelplay/CameraShake.h"
#include "levelplay/ChallengeButton.h"
#include "levelplay/ChallengePauseButton.h"
#include "levelplay/CountdownWarning.h"
#include "levelplay/Dropper.h"
#include "levelplay/ExplosionEffect.h"
#include "levelplay/GamePanel.h"
#include "levelplay/ImpactPuff.h"
#include "levelplay/LevelTransition.h"
#include "levelplay/MapObject.h"
#include "levelplay/OutOfBallsPanel.h"
#include "levelplay/Pod.h"
#include "levelplay/PodOutline.h"
#include "levelplay/PopupLevelSelect.h"
#include "levelplay/PopupReplayWin.h"
#include "levelplay/PopupWinCheck.h"
#include "levelplay/RestartSweep.h"
#include "levelplay/ShakeButton.h"
#include "levelplay/TapToStartPanel.h"
#include "levelplay/Tutorial.h"
#include "platform/Register.h"
// Reading the editor references needs the complete engine types behind them.
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

void RegisterPlayTypes() {
  // The same key, "Pod", is used here and for the template maker below; change the two together.
  engine::RegisterType<Pod>("Pod");
  // A pod file is its outline; its template is made from it when it is first named.
  engine::TypeRegistry::Global().AddTemplateMaker("Pod", &PodOutline::MakeTemplate);
  // Registered under its full namespace path, unlike the global classes around it, so a lookup by
  // the bare class name would not match this string.
  engine::RegisterType<ZintGames::Examples::MapObject>("ZintGames::Examples::MapObject");
  engine::RegisterType<Ball>("Ball");
  engine::RegisterType<ExplosionEffect>("ExplosionEffect");
  engine::RegisterType<BallFeedback>("BallFeedback");
  engine::RegisterType<CameraShake>("CameraShake");
  engine::RegisterType<RestartSweep>("RestartSweep");
  engine::RegisterType<Dropper>("Dropper");
  engine::RegisterType<LevelTransition>("LevelTransition");
  engine::RegisterType<ImpactPuff>("ImpactPuff");
  engine::RegisterType<BallPanel>("BallPanel");
  engine::RegisterType<BallSpawner>("BallSpawner");
  engine::RegisterType<Boom>("Boom");
  engine::RegisterType<BoomAttack>("BoomAttack");
  engine::RegisterType<BoomCam>("BoomCam");
  engine::RegisterType<GamePanel>("GamePanel");
  engine::RegisterType<TapToStartPanel>("TapToStartPanel");
  engine::RegisterType<PopupWinCheck>("PopupWinCheck");
  // ShakeButton below derives from this class, yet base and derived each have an entry, since a
  // registration names exactly one class.
  engine::RegisterType<AdButton>("AdButton");
  engine::RegisterType<BoomButton>("BoomButton");
  engine::RegisterType<ShakeButton>("ShakeButton");
  engine::RegisterType<OutOfBallsPanel>("OutOfBallsPanel");
  engine::RegisterType<Tutorial>("Tutorial");
  engine::RegisterType<CountdownWarning>("CountdownWarning");
  engine::RegisterType<PopupLevelSelect>("PopupLevelSelect");
  engine::RegisterType<PopupReplayWin>("PopupReplayWin");
  engine::RegisterType<ChallengeButton>("ChallengeButton");
  engine::RegisterType<ChallengePauseButton>("ChallengePauseButton");
}
