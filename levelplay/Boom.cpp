/*
 * Burns a two-second fuse that starts in Awake, then plays the sound, shakes the pod's camera,
 * creates the blast and the effect where the bomb stands, and destroys the bomb. The pulse begun
 * in Start is only a look and has no say in when the blast comes.
 */
#include "levelplay/Boom.h"

#include "levelplay/CameraShake.h"
#include "levelplay/LevelManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/tween/NamedTween.h"
#include "sound/SoundManager.h"

namespace {

void MakeAt(const engine::TemplateRef& tmpl, engine::Vector3 position, const char* what) {
  if (!tmpl) {
    engine::Log::Warning(std::string("Boom: no ") + what + " template");
    return;
  }
  engine::GameObject& made = engine::Instantiate(*tmpl);
  made.transform().SetPosition(position);
  // The identity rotation, w first, so the template's own rotation doesn't carry over.
  made.transform().SetRotation(engine::Quaternion(1, 0, 0, 0));
}

}  // namespace

void Boom::Awake() {
  StartCoroutine(PlayEffect());
}

void Boom::Start() {
  engine::NamedTweenArgs args;
  args.amount = engine::Vector3(1.2f, 1.2f, 1.2f);
  args.easetype = engine::EaseType::InOutBack;
  args.looptype = engine::LoopType::PingPong;
  engine::NamedTween::ScaleBy(gameObject(), args);
}

engine::Routine Boom::PlayEffect() {
  co_await engine::WaitForSeconds{2};
  if (SoundManager* sound = SoundManager::Instance()) sound->Boom();
  CameraShake::ShakePodCamera(0.18f, 0.35f);
  const engine::Vector3 at = transform().position();
  MakeAt(_boomAttack, at, "_boomAttack");
  MakeAt(effect, at, "effect");
  // Only a challenge runs a countdown, so normal play skips this.
  if (LevelManager* level = LevelManager::Instance(); level && level->IsChallenge()) {
    level->ContinueCountdown();
  }
  engine::Destroy(gameObject());
}
