/*
 * Decides each frame which lesson, if any, the player should see, and moves a pointing hand to
 * match. Game events and elapsed time advance the first level's lesson, while stored flags keep
 * the tool tips and the boom's ball hint from coming back. Update first settles the lesson already
 * showing, then asks for the step now due, switches the visible objects if it changed, and finally
 * places the hand. That order lets a lesson that ends this frame give way in the same frame.
 */
#include "levelplay/Tutorial.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "levelplay/AdButton.h"
#include "levelplay/Ball.h"
#include "levelplay/BallPanel.h"
#include "levelplay/BallSpawner.h"
#include "levelplay/BoomButton.h"
#include "levelplay/Events.h"
#include "levelplay/GamePanel.h"
#include "levelplay/LevelCreator.h"
#include "levelplay/LevelManager.h"
#include "levelplay/LineChecker.h"
#include "levelplay/OutOfBallsPanel.h"
#include "levelplay/Pod.h"
#include "levelplay/ShakeButton.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/LineStrip.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {

// The middle of a UI object on screen, in pixels.
engine::Vector2 CentreOf(const engine::GameObject& o) {
  // Corners 0 and 2 lie diagonally opposite, so their average is the middle wherever the pivot
  // sits. An object without a RectTransform falls back to its own position.
  const auto* rect = o.GetComponent<engine::RectTransform>();
  if (!rect) return engine::Vector2(o.transform().position());
  const auto c = rect->GetWorldCorners();
  return (engine::Vector2(c[0]) + engine::Vector2(c[2])) * 0.5f;
}

// Where a point of the level shows on screen: through the pod's own camera, which draws it
// (and zooms while play begins), or the main one.
engine::Vector2 OnScreen(const engine::Vector3& world) {
  const LevelCreator* creator = LevelCreator::Instance();
  const Pod* pod = creator ? creator->CurrentPod() : nullptr;
  const engine::Camera* camera =
      pod && pod->PodCamera() ? pod->PodCamera() : engine::Camera::main();
  return camera ? engine::Vector2(camera->WorldToScreenPoint(world)) : engine::Vector2(0);
}

// Skips empty references and objects already in the wanted state, so repeated calls cause no
// needless switching.
void SetShown(const engine::Ref<engine::GameObject>& o, bool shown) {
  if (o && o->activeSelf() != shown) o->SetActive(shown);
}

// How far a tapping finger is pressed in, over one tap of `kTapSeconds`: a lift, a quick press,
// a hold and the release.
constexpr float kTapSeconds = 1.1f;
// Returns 0 for lifted and 1 for fully pressed, and repeats every tap. At age 0.396 the phase is
// 0.396 / 1.1 = 0.36, giving (0.36 - 0.3) / 0.12 = 0.5, halfway down; at phase 0.7 the finger is
// halfway up again.
float Press(float age) {
  const float u = std::fmod(age, kTapSeconds) / kTapSeconds;
  if (u < 0.3f) return 0;
  if (u < 0.42f) return (u - 0.3f) / 0.12f;
  if (u < 0.62f) return 1;
  if (u < 0.78f) return 1 - (u - 0.62f) / 0.16f;
  return 0;
}

}  // namespace

void Tutorial::Start() {
  boomTipDone_ = engine::PlayerPrefs::GetInt(kBoomTipKey, 0) == 1;
  shakeTipDone_ = engine::PlayerPrefs::GetInt(kShakeTipKey, 0) == 1;
  boomBallDone_ = engine::PlayerPrefs::GetInt(kBoomBallKey, 0) == 1;
  // The flag pairs with OnDestroy: handlers are added once, and removed only if they were added.
  if (!subscribed_) {
    subscribed_ = true;
    Events::TapToStart.Add(this, &Tutorial::OnTapToStart);
    Events::OnBallSpawn.Add(this, &Tutorial::OnBallSpawn);
    Events::OnBoomSelected.Add(this, &Tutorial::OnBoomSelected);
  }
  // Starts with everything hidden, whatever the scene had switched on.
  Show(Step::None);
}

void Tutorial::OnDestroy() {
  if (!subscribed_) return;
  Events::TapToStart.Remove(this, &Tutorial::OnTapToStart);
  Events::OnBallSpawn.Remove(this, &Tutorial::OnBallSpawn);
  Events::OnBoomSelected.Remove(this, &Tutorial::OnBoomSelected);
}

void Tutorial::OnTapToStart() {
  const LevelManager* level = LevelManager::Instance();
  // A won level played again needs no lesson.
  const bool first =
      level && !level->IsChallenge() && !level->IsReplay() && level->PlayedLevel() == 0;
  // Set on every start, so a lesson left unfinished by an earlier attempt is either begun again or
  // dropped. The first level has index 0.
  levelStep_ = first ? Step::DropBall : Step::None;
  firstBall_.Reset();
  lineAge_ = 0;
}

void Tutorial::OnBallSpawn(Ball& ball) {
  // Later balls stop here, because the first one has already moved the step on to WatchLine.
  if (levelStep_ != Step::DropBall) return;
  levelStep_ = Step::WatchLine;
  firstBall_ = &ball;
  lineAge_ = 0;
}

void Tutorial::OnBoomSelected(engine::Vector3) {
  if (!boomBallDone_) Store(kBoomBallKey, boomBallDone_);
}

// Sets the cached flag along with the stored one, so the next check in the same frame already sees
// the lesson as done.
void Tutorial::Store(const char* key, bool& flag) {
  flag = true;
  engine::PlayerPrefs::SetInt(key, 1);
}

void Tutorial::FindTools() {
  // The search repeats each frame until all three are found, then this test makes it free. If the
  // HUD holds several of one kind, the last one found is kept.
  if (boomButton_ && shakeButton_ && card_) return;
  const LevelManager* level = LevelManager::Instance();
  const GamePanel* hud = level ? level->gamePanel.Get() : nullptr;
  if (!hud) return;
  for (BoomButton* b : hud->gameObject().GetComponentsInChildren<BoomButton>(true)) boomButton_ = b;
  for (ShakeButton* b : hud->gameObject().GetComponentsInChildren<ShakeButton>(true))
    shakeButton_ = b;
  for (OutOfBallsPanel* c : hud->gameObject().GetComponentsInChildren<OutOfBallsPanel>(true))
    card_ = c;
}

// Walks the row in child order and passes over inactive children and those without a spawner. Null
// means there is nothing to tap, and the drop lesson then stays hidden without being lost.
BallSpawner* Tutorial::FirstSpawner() {
  const LevelManager* level = LevelManager::Instance();
  const BallPanel* panel = level ? level->ballPanel() : nullptr;
  if (!panel || !panel->gameObject().activeInHierarchy()) return nullptr;
  const engine::Transform& row = panel->transform();
  for (int i = 0; i < row.childCount(); ++i) {
    engine::GameObject& child = row.GetChild(i).gameObject();
    if (!child.activeSelf()) continue;
    if (auto* spawner = child.GetComponent<BallSpawner>()) return spawner;
  }
  return nullptr;
}

bool Tutorial::ScreenFree() const {
  const LevelManager* level = LevelManager::Instance();
  if (!level || level->IsChallenge()) return false;  // a countdown is no time for lessons
  const GamePanel* hud = level->gamePanel.Get();
  if (!hud || !hud->gameObject().activeInHierarchy() || !hud->ButtonsLive()) return false;
  // A card that has not been found counts as not showing.
  return !card_ || !card_->Showing();
}

// Not a pure query: when the tool turns out to have been used, it also marks the tip as done for
// good.
bool Tutorial::TipPending(const AdButton* button, const char* key, bool& done) {
  if (done || !button) return false;
  // A player who has used the tool already knows what it does.
  if (engine::PlayerPrefs::GetInt(button->buttonKey, 0) != 0) {
    Store(key, done);
    return false;
  }
  return true;
}

bool Tutorial::ToolUsable(const AdButton* button, bool needsBall) const {
  const LevelManager* level = LevelManager::Instance();
  return button && level && button->gameObject().activeInHierarchy() && level->CanUseTools() &&
         (!needsBall || level->CheckHasActiveBall());
}

// The order of the tests is the priority: the first level's lesson, then a boom in progress, then
// the boom tip, then the shake tip. A step that is due but cannot be shown yet returns None and
// keeps its place.
Tutorial::Step Tutorial::Due() {
  FindTools();
  if (!ScreenFree()) return Step::None;
  // Needs no null check, since ScreenFree returns true only when a LevelManager exists.
  const LevelManager* level = LevelManager::Instance();
  if (levelStep_ == Step::DropBall) return FirstSpawner() ? Step::DropBall : Step::None;
  if (levelStep_ == Step::WatchLine) return level->lineChecker ? Step::WatchLine : Step::None;
  // While a boom is being aimed or carried out no tool tip may appear; the one thing left to teach
  // is choosing a ball, and that only while a ball is there to point at.
  if (level->isBoomMode || level->isBoomWait) {
    return level->isBoomMode && !level->isBoomWait && !boomBallDone_ && TopBall() ? Step::BoomBall
                                                                                  : Step::None;
  }
  // A pending boom tip returns either way, so the shake tip waits until the boom tip is done, even
  // while the boom cannot be used. The boom needs a ball in play; the shake does not.
  if (TipPending(boomButton_.Get(), kBoomTipKey, boomTipDone_)) {
    return ToolUsable(boomButton_.Get(), true) ? Step::BoomTip : Step::None;
  }
  if (TipPending(shakeButton_.Get(), kShakeTipKey, shakeTipDone_)) {
    return ToolUsable(shakeButton_.Get(), false) ? Step::ShakeTip : Step::None;
  }
  return Step::None;
}

// A missing or inactive ball ends the lesson at once, before the minimum time. Otherwise a ball at
// rest after 0.8 seconds is still held to 1.5, and one that keeps rolling is given up at 6.
bool Tutorial::LineLanded() const {
  Ball* ball = firstBall_.Get();
  if (!ball || !ball->gameObject().activeSelf() || lineAge_ >= kLineMaxSeconds) return true;
  if (lineAge_ < kLineMinSeconds) return false;
  const engine::Rigidbody* body = ball->physicsBody();
  // Below this speed the ball counts as landed; a ball without a body has no speed to wait for.
  return !body || glm::length(body->velocity()) < 0.3f;
}

Ball* Tutorial::TopBall() const {
  const LevelManager* level = LevelManager::Instance();
  if (!level) return nullptr;
  Ball* top = nullptr;
  for (const auto& ref : level->ActiveBallList()) {
    Ball* b = ref.Get();
    if (!b || !b->gameObject().activeSelf()) continue;
    if (!top || b->GetPosition().y > top->GetPosition().y) top = b;
  }
  return top;
}

void Tutorial::Update() {
  const float dt = engine::Time::deltaTime();
  if (levelStep_ == Step::WatchLine) {
    // Time counts only while the lesson is on screen, so a popup covering it does not use it up.
    if (shown_ == Step::WatchLine) lineAge_ += dt;
    if (LineLanded()) levelStep_ = Step::None;
  }
  if (shown_ == Step::BoomTip || shown_ == Step::ShakeTip) {
    const bool boom = shown_ == Step::BoomTip;
    const AdButton* button = boom ? boomButton_.Get() : shakeButton_.Get();
    const LevelManager* level = LevelManager::Instance();
    // A boom counts as used as soon as aiming begins, without waiting for the stored count to
    // change.
    const bool used = !button || engine::PlayerPrefs::GetInt(button->buttonKey, 0) != 0 ||
                      (boom && level && level->isBoomMode);
    // Not reset when the tip is merely hidden: after 4 seconds on show and an interruption, 2 more
    // finish it.
    tipAge_ += dt;
    if (used || tipAge_ >= kTipSeconds) {
      // Must come before Due below, which reads these flags; otherwise the finished tip would stay
      // for another frame.
      Store(boom ? kBoomTipKey : kShakeTipKey, boom ? boomTipDone_ : shakeTipDone_);
      tipAge_ = 0;
    }
  }
  const Step due = Due();
  if (due != shown_) {
    // Each new step starts its hand motion from the beginning, with the finger lifted.
    age_ = 0;
    Show(due);
  } else {
    age_ += dt;
  }
  // Repeated every frame, because the hand is animated and its target may move.
  if (due != Step::None) Place(due);
}

void Tutorial::Show(Step step) {
  shown_ = step;
  if (hand) SetShown(engine::Ref<engine::GameObject>(&hand->gameObject()), step != Step::None);
  if (lineCaption) {
    SetShown(engine::Ref<engine::GameObject>(&lineCaption->gameObject()), step == Step::WatchLine);
  }
  SetShown(boomTip, step == Step::BoomTip);
  SetShown(shakeTip, step == Step::ShakeTip);
}

// Screen pixels per canvas unit, so offsets written in canvas units keep their proportion on any
// screen. Without a canvas one unit is one pixel.
float Tutorial::UnitInPixels() const {
  auto* canvas = gameObject().GetComponentInParent<engine::Canvas>();
  return canvas ? canvas->rootCanvas().scaleFactor() : 1.0f;
}

void Tutorial::TapAt(const engine::Vector2& screen) {
  if (!hand) return;
  const float unit = UnitInPixels();
  const float press = Press(age_);
  // Lifted, the fingertip rests below and right of the target; pressed, it is on it.
  const engine::Vector2 at = screen + (1 - press) * engine::Vector2(34, -50) * unit;
  engine::Transform& t = hand->transform();
  t.SetPosition(engine::Vector3(at, 0));
  t.SetLocalRotation(engine::EulerToQuat(engine::Vector3(0, 0, -12)));
  t.SetLocalScale(engine::Vector3(1 - 0.08f * press));
}

void Tutorial::PointLeftAt(const engine::Vector2& screen) {
  if (!hand) return;
  const float unit = UnitInPixels();
  // Swings between 8 and 32 units right of the target, once every 0.9 seconds.
  const float nudge = 20 + 12 * std::sin(age_ * 2 * std::numbers::pi_v<float> / 0.9f);
  // The hand lies to the right of its fingertip; on a narrow screen it points at the line a
  // little in from its end rather than off the edge.
  const float room = static_cast<float>(engine::Engine::Current().screenWidth) - 200 * unit;
  const engine::Vector2 at(std::min(screen.x + nudge * unit, room), screen.y);
  engine::Transform& t = hand->transform();
  t.SetPosition(engine::Vector3(at, 0));
  t.SetLocalRotation(engine::EulerToQuat(engine::Vector3(0, 0, 90)));
  t.SetLocalScale(engine::Vector3(1));
}

void Tutorial::Place(Step step) {
  const LevelManager* level = LevelManager::Instance();
  if (!level) return;
  switch (step) {
    case Step::DropBall:
      if (const BallSpawner* spawner = FirstSpawner()) TapAt(CentreOf(spawner->gameObject()));
      break;
    case Step::WatchLine: {
      const LineChecker* line = level->lineChecker.Get();
      const engine::LineStrip* strip = line ? line->LinePath() : nullptr;
      // Both ends are needed below: point 0 is taken as the left end and point 1 as the right.
      if (!strip || strip->pointCount() < 2) break;
      const engine::Vector2 left = OnScreen(strip->GetPosition(0, engine::Space::World));
      const engine::Vector2 right = OnScreen(strip->GetPosition(1, engine::Space::World));
      PointLeftAt(right);
      if (lineCaption) {
        const float unit = UnitInPixels();
        // Centred between the two ends and 80 canvas units lower.
        lineCaption->transform().SetPosition(
            engine::Vector3((left + right) * 0.5f + engine::Vector2(0, -80 * unit), 0));
      }
      break;
    }
    case Step::BoomTip:
      if (boomButton_) TapAt(CentreOf(boomButton_->gameObject()));
      break;
    case Step::ShakeTip:
      if (shakeButton_) TapAt(CentreOf(shakeButton_->gameObject()));
      break;
    case Step::BoomBall:
      if (const Ball* ball = TopBall()) TapAt(OnScreen(ball->GetPosition()));
      break;
    case Step::None:
      break;
  }
}
