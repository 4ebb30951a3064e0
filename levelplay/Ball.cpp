/*
 * Runs one pooled ball from its spawn to its removal. Init subscribes it to the level's events,
 * dresses it in the market's current skin, makes it touchable and pushes it down into play. From
 * then on callbacks drive it: the first contact gives it a small shove, and a floor trigger takes
 * it out, reports its Key and shows a burst. In boom mode a touch sends out its position instead.
 * Removal deactivates the object, and CleanUp clears its motion so it can be used again.
 */
#include "levelplay/Ball.h"

#include <algorithm>

#include "foundation/EffectPooler.h"
#include "foundation/HapticManager.h"
#include "levelplay/Events.h"
#include "levelplay/ExplosionEffect.h"
#include "levelplay/LevelCreator.h"
#include "levelplay/LevelManager.h"
#include "levelplay/Pod.h"
#include "market/MarketManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/input/TouchSelectable.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

// Turns a ball's key into its place in the skin and colour lists. Any other key gives -1, which
// callers must check before indexing.
int Ball::KeyIndex(const std::string& key) {
  if (key == "Ball0") return 0;
  if (key == "Ball1") return 1;
  if (key == "Ball2") return 2;
  if (key == "Ball3") return 3;
  return -1;
}

engine::MeshFilter* Ball::MeshFilterBallObject() {
  // Looked up on first use and then kept. Without a ballObject the result is null, so callers test
  // it.
  if (!meshFilterBallObject && ballObject) {
    meshFilterBallObject = ballObject->GetComponent<engine::MeshFilter>();
  }
  return meshFilterBallObject.Get();
}

engine::MeshRenderer* Ball::MeshRendererBallObject() {
  if (!meshRendererBallObject && ballObject) {
    meshRendererBallObject = ballObject->GetComponent<engine::MeshRenderer>();
  }
  return meshRendererBallObject.Get();
}

void Ball::RegisterEvent() {
  // Init can run again on a reused ball; without this guard it would subscribe twice. The skin
  // below is therefore applied on the first Init alone, and a later change has to come through
  // SetSkinData.
  if (isRegister) return;
  isRegister = true;
  Events::RemoveSelectable.Add(this, &Ball::OnRemoveSelectable);
  Events::OnRestart.Add(this, &Ball::OnReturn);

  MarketManager* market = MarketManager::Instance();
  const std::shared_ptr<const BallType> type = market ? market->CurrentBall() : nullptr;
  if (!type) {
    engine::Log::Warning("Ball '" + Key + "': no ball type in use; it keeps its template's look");
    return;
  }
  // Stays null for a type that is not coloured, or without a level creator; the skin's material
  // then keeps its own colour.
  const Enviroment::BallColorGroup* colors = nullptr;
  if (type->isColor) {
    if (LevelCreator* creator = LevelCreator::Instance()) colors = &creator->BallColorGroup();
  }
  if (ballObject && ballObject->transform().childCount() > 0) {
    ballObject->transform().GetChild(0).gameObject().SetActive(type->isSolid);
  }
  const int index = KeyIndex(Key);
  // An unknown key leaves the template's mesh and material in place.
  if (index < 0) return;
  if (static_cast<size_t>(index) >= type->SkinDatas.size()) {
    engine::Log::Error("Ball '" + Key + "': the ball type in use has no skin entry " +
                       std::to_string(index));
    return;
  }
  const BallType::SkinData& skin = type->SkinDatas[static_cast<size_t>(index)];
  if (engine::MeshFilter* filter = MeshFilterBallObject()) filter->SetSharedMesh(skin.mesh);
  engine::MeshRenderer* renderer = MeshRendererBallObject();
  if (!renderer) return;
  renderer->SetSharedMaterial(skin.material);
  if (colors && static_cast<size_t>(index) < colors->ballColors.size()) {
    // Tinted after the material swap above; done earlier, the colour would go to the material
    // being replaced.
    if (const auto& material = renderer->material()) material->SetColor(colors->GetColor(index));
  }
}

void Ball::Init() {
  RegisterEvent();
  // Each Init adds a new touch component, so the one from the last use must have gone through
  // DropSelectable first.
  auto& selectable = gameObject().AddComponent<engine::TouchSelectable>();
  _selectable = &selectable;
  selectable.OnSelected.Add(this, &Ball::OnSelect);
  ZintGames::Haptic::HapticManager::Haptic(ZintGames::Haptic::HapticTypes::MediumImpact);
  if (engine::Rigidbody* body = physicsBody()) {
    // Acceleration mode ignores mass, so heavy and light balls get the same push.
    body->AddForce(engine::Vector3(0, -1000, 0), engine::ForceMode::Acceleration);
  }
  // Raised last, so listeners meet a ball already dressed, touchable and moving.
  Events::OnBallSpawnAction(*this);
}

void Ball::CleanUp() {
  if (engine::Rigidbody* body = physicsBody()) {
    body->SetVelocity(engine::Vector3(0));
    body->SetAngularVelocity(engine::Vector3(0));
    // Lifts the locks SetPosition put on; they return with the next placement.
    body->SetConstraints(engine::RigidbodyConstraints::None);
  }
  engine::Log::Debug("CleanUp");
  // Lets the next use have its own first-contact shove.
  isCollision = false;
}

void Ball::SetSkinData(const std::vector<BallType::SkinData>& skinData) {
  const int index = KeyIndex(Key);
  // A key or list that does not fit leaves the current look untouched.
  if (index < 0 || static_cast<size_t>(index) >= skinData.size()) return;
  const BallType::SkinData& skin = skinData[static_cast<size_t>(index)];
  if (engine::MeshFilter* filter = MeshFilterBallObject()) filter->SetSharedMesh(skin.mesh);
  if (engine::MeshRenderer* renderer = MeshRendererBallObject()) {
    renderer->SetSharedMaterial(skin.material);
  }
}

float Ball::PlacementRadius() const {
  const auto* sphere = GetComponent<engine::SphereCollider>();
  // A collider radius of 0.5 at scale 0.4 gives 0.2. Without a sphere collider the result is 0.
  return (sphere ? sphere->radius() : 0.0f) * transform().localScale().x;
}

void Ball::SetPosition(engine::Vector3 position, bool isRight) {
  // The ball goes slightly to the chosen side: from x = 1, right gives 1.06 and left 0.94. The
  // caller's z is dropped for the play plane's.
  const float x = isRight ? position.x + 0.06f : position.x - 0.06f;
  transform().SetPosition(engine::Vector3(x, position.y, PlayPlaneZ()));
  if (engine::Rigidbody* body = physicsBody()) {
    // Leaves movement in x and y and spin about z, so the ball rolls within the play plane and
    // cannot drift out of it.
    body->SetConstraints(engine::RigidbodyConstraints::FreezePositionZ |
                         engine::RigidbodyConstraints::FreezeRotationX |
                         engine::RigidbodyConstraints::FreezeRotationY);
  }
}

engine::Vector3 Ball::GetPosition() const {
  return transform().position();
}

float Ball::GetRadius() const {
  // Half the scale, whatever the collider says: scale 0.4 gives 0.2. PlacementRadius is the one
  // that reads the collider.
  return transform().localScale().x * 0.5f;
}

void Ball::SetColor(engine::Vector4 color) {
  engine::MeshRenderer* renderer = MeshRendererBallObject();
  if (renderer && renderer->sharedMaterial()) renderer->sharedMaterial()->SetColor(color);
}

void Ball::OnCollisionEnter(engine::Collision& collision) {
  if (isCollision) return;
  // Returns before the flag is set, so touching the floor does not use up the shove.
  if (collision.collider && collision.collider->CompareTag("Floor")) return;
  isCollision = true;
  if (engine::Rigidbody* body = physicsBody()) {
    body->AddForce(engine::Random::OnUnitSphere() * 50.0f, engine::ForceMode::Force);
  }
}

void Ball::DropSelectable(bool immediately) {
  if (!_selectable) return;
  engine::TouchSelectable* selectable = _selectable.Get();
  // Cleared before the component is destroyed, so a further call finds nothing left to drop, even
  // while a deferred Destroy is pending.
  _selectable.Reset();
  if (immediately) {
    engine::DestroyImmediate(*selectable);
  } else {
    engine::Destroy(*selectable);
  }
}

engine::Vector3 Ball::BurstPointInView(const engine::Vector3& at) {
  // A ball thrown clear of the pod (a shake, a blast) can fly past the screen's side before it
  // falls to the floor; its burst then shows at the edge it left by, where the player saw it go.
  LevelCreator* creator = LevelCreator::Instance();
  Pod* pod = creator ? creator->CurrentPod() : nullptr;
  engine::Camera* camera = pod ? pod->PodCamera() : nullptr;
  if (!camera) return at;
  engine::Vector3 screen = camera->WorldToScreenPoint(at);
  // A point level with or behind the camera has no usable place on the screen.
  if (screen.z <= 0) return at;
  const engine::Vector4 view = camera->pixelRect();
  // The margin is 6% of the view's width, used for height too. In a view of 1000 by 2000 at the
  // origin it is 60, so a burst at (1100, -50) moves to (940, 60).
  const float margin = 0.06f * view.z;
  const float x = std::clamp(screen.x, view.x + margin, view.x + view.z - margin);
  const float y = std::clamp(screen.y, view.y + margin, view.y + view.w - margin);
  // Already in view: the original point is returned, free of rounding from the trip through screen
  // space.
  if (x == screen.x && y == screen.y) return at;
  screen.x = x;
  screen.y = y;
  // The depth in screen.z is unchanged, so the burst stays as far from the camera as the ball was.
  return camera->ScreenToWorldPoint(screen);
}

void Ball::OnTriggerEnter(engine::Collider& other) {
  // Several volumes may report in the same step; only the first one takes the ball out.
  if (!gameObject().activeSelf()) return;
  if (other.CompareTag("Floor")) {
    // Switching the object off first is what makes further reports in this step stop at the check
    // above.
    Deactivate();
    DropSelectable(false);
    // Raised before the effect is fetched, so the ball is reported even when the pool has no burst
    // to give. The Boom branch does not raise it.
    Events::OnBallSelectedAction(Key);
    // White stands in when there is no renderer or material to take the colour from.
    engine::Vector4 color(1);
    if (engine::MeshRenderer* renderer = MeshRendererBallObject()) {
      if (const auto& material = renderer->material()) color = material->color();
    }
    EffectPooler* pool = EffectPooler::Instance();
    auto* effect = dynamic_cast<ExplosionEffect*>(
        pool ? pool->GetPooledObject("ExplosionEffect", "") : nullptr);
    if (!effect) return;
    effect->transform().SetPosition(BurstPointInView(transform().position()));
    effect->transform().SetLocalScale(transform().localScale() * 0.4f);
    effect->SetColor(color);
    effect->Activate();
  } else if (other.CompareTag("Boom")) {
    DropSelectable(false);
    Deactivate();
  }
}

void Ball::OnSelect(const engine::Finger&) {
  LevelManager* level = LevelManager::Instance();
  // Touches count only in boom mode and while no earlier one is being waited on; the flag set
  // below shuts out touches on the other balls too.
  if (!level || level->isBoomWait || !level->isBoomMode) return;
  Events::OnBoomSelectedAction(GetPosition());
  level->isBoomWait = true;
}

void Ball::OnReturn() {
  // Balls resting in the pool hear the restart as well and have nothing to put away.
  if (!gameObject().activeSelf()) return;
  DropSelectable(true);
  Deactivate();
}

void Ball::OnRemoveSelectable() {
  if (!_selectable) return;
  DropSelectable(true);
  Events::RemoveSelectable.Remove(this, &Ball::OnRemoveSelectable);
}

void Ball::OnDestroy() {
  ZintGames::PoolableObject::OnDestroy();
  // A ball that never registered has no subscriptions to remove. For the others, removal keeps
  // events from reaching a destroyed ball.
  if (!isRegister) return;
  Events::RemoveSelectable.Remove(this, &Ball::OnRemoveSelectable);
  Events::OnRestart.Remove(this, &Ball::OnReturn);
}
