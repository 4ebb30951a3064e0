#include "tools/levelcheck/Players.h"

#include <algorithm>
#include <cmath>

#include "app/BotFinger.h"
#include "challenges/ChallengeManager.h"
#include "challenges/PopupFailedChallenge.h"
#include "challenges/PopupWinChallenge.h"
#include "foundation/UserDataManager.h"
#include "levelplay/Ball.h"
#include "levelplay/BallSpawner.h"
#include "levelplay/LevelManager.h"
#include "levelplay/LineChecker.h"
#include "levelplay/TapToStartPanel.h"
#include "platform/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"

namespace {

// The camera zooms in after the tap on the start panel; a person waits for it too.
constexpr double kZoomSeconds = 1.0;
// How long a level may take to offer its start panel before the run is called broken.
constexpr double kStartTimeout = 15.0;
// A try whose pile is complete but does not win within this time is lost: the win check
// itself takes a little over a second.
constexpr double kWinWaitSeconds = 5.0;
// A pile is at rest when no ball moves faster than this (units per second) for a while.
constexpr float kRestSpeed = 0.08f;
constexpr double kRestSeconds = 0.3;
// The patient player never waits longer than this for a ball that keeps rolling.
constexpr double kMaxSettleSeconds = 6.0;
constexpr int kMaxAttempts = 3;
// A careless game that has not been won this long after its last drop is lost.
constexpr double kCarelessWaitSeconds = 8.0;
// ... and one that keeps losing balls over the rim is lost after this long in all.
constexpr double kCarelessMaxSeconds = 90.0;

template <class F>
void ForEachActiveBall(F&& f) {
  LevelManager* level = LevelManager::Instance();
  if (!level) return;
  for (const auto& ref : level->ActiveBallList()) {
    Ball* ball = ref.Get();
    if (ball && ball->gameObject().activeInHierarchy()) f(*ball);
  }
}

}  // namespace

bool CheckPlayer::Tap(const engine::Vector2& at) {
  return finger_.Press(at);
}

bool CheckPlayer::TapSpawner(int index) {
  for (BallSpawner* s : engine::Engine::Current().FindObjectsOfType<BallSpawner>()) {
    if (s->index != index) continue;
    engine::Vector2 at;
    return BotFinger::CentreOf(s->gameObject(), at) && Tap(at);
  }
  return false;
}

bool CheckPlayer::TapRestart() {
  LevelManager* level = LevelManager::Instance();
  engine::Button* restart = level ? level->restartButton.Get() : nullptr;
  engine::Vector2 at;
  return restart && BotFinger::CentreOf(restart->gameObject(), at) && Tap(at);
}

std::vector<int> CheckPlayer::Remaining() const {
  std::vector<int> out;
  if (LevelManager* level = LevelManager::Instance()) {
    for (size_t i = 0; i < level->ballInfos.size(); ++i)
      out.push_back(level->GetCurrentBallAmount(static_cast<int>(i)));
  }
  return out;
}

int CheckPlayer::RemainingTotal() const {
  int total = 0;
  for (int n : Remaining()) total += std::max(0, n);
  return total;
}

float CheckPlayer::FastestBall() const {
  float fastest = 0;
  ForEachActiveBall([&](Ball& ball) {
    if (engine::Rigidbody* body = ball.physicsBody())
      fastest = std::max(fastest, glm::length(body->velocity()));
  });
  return fastest;
}

void CheckPlayer::StartAttempt(double now) {
  ++result_.attempts;
  attemptStart_ = now + kZoomSeconds;
}

bool CheckPlayer::Won() const {
  if (challenge_ >= 0) return engine::Engine::Current().FindObjectOfType<PopupWinChallenge>();
  UserDataManager* user = UserDataManager::Instance();
  return user && startLevel_ >= 0 && user->CurrentLevel() > startLevel_;
}

void CheckPlayer::MeasurePile() {
  LevelManager* level = LevelManager::Instance();
  if (!level || !level->lineChecker) return;
  float top = -1e9f;
  float largest = 0;
  ForEachActiveBall(
      [&](Ball& ball) { top = std::max(top, ball.transform().position().y + ball.GetRadius()); });
  // The largest kind of the level: every kind has had a ball in play by the time it is won.
  for (const auto& ref : level->ActiveBallList()) {
    if (const Ball* ball = ref.Get()) largest = std::max(largest, ball->GetRadius() * 2);
  }
  result_.top = top;
  if (largest > 0 && top > -1e8f) result_.slack = (result_.line - top) / largest;
}

bool CheckPlayer::TimedOut() const {
  return challenge_ >= 0 && engine::Engine::Current().FindObjectOfType<PopupFailedChallenge>();
}

bool CheckPlayer::StartChallenge(engine::Engine& engine, double now) {
  LevelManager* level = LevelManager::Instance();
  if (stage_ == Stage::WaitForStart) {
    ChallengeManager* manager = ChallengeManager::Instance();
    TapToStartPanel* panel = level ? level->tapToStartPanel.Get() : nullptr;
    if (!manager || !panel || !panel->gameObject().activeInHierarchy()) return now <= kStartTimeout;
    const auto& list = manager->ChallengeDetailList();
    if (challenge_ >= static_cast<int>(list.size())) return false;
    manager->SetCurrentChallenge(list[static_cast<size_t>(challenge_)]);
    level->PlayChallenge();
    stage_ = Stage::LeadIn;
    return true;
  }
  if (level->waitPanel && level->waitPanel->activeInHierarchy()) return true;
  if (level->lineChecker) result_.line = level->lineChecker->Position();
  startTime_ = now;
  StartAttempt(now);
  attemptStart_ = now;  // the camera is already in place
  stage_ = Stage::Playing;
  (void)engine;
  return true;
}

bool CheckPlayer::BeforeFrame(engine::Engine& engine) {
  if (stage_ == Stage::Over) return false;
  if (finger_.Lift()) return true;
  const double now = engine.time();
  LevelManager* level = LevelManager::Instance();
  if (challenge_ >= 0 && stage_ != Stage::Playing) {
    if (!StartChallenge(engine, now)) stage_ = Stage::Over;
    return stage_ != Stage::Over;
  }
  if (stage_ == Stage::WaitForStart) {
    TapToStartPanel* panel = level ? level->tapToStartPanel.Get() : nullptr;
    engine::Vector2 at;
    if (panel && BotFinger::CentreOf(panel->gameObject(), at)) {
      if (UserDataManager* user = UserDataManager::Instance()) startLevel_ = user->CurrentLevel();
      if (level->lineChecker) {
        result_.line = level->lineChecker->Position();
        if (survey_) level->lineChecker->SetPosition(-1000);
      }
      startTime_ = now;
      Tap(at);
      StartAttempt(now);
      stage_ = Stage::Playing;
    } else if (now > kStartTimeout) {
      stage_ = Stage::Over;
    }
    return stage_ != Stage::Over;
  }
  if (Won()) {
    result_.won = true;
    MeasurePile();
  } else if (TimedOut()) {
    result_.won = false;
    MeasurePile();
  } else if (now >= attemptStart_ && !Play(engine, now)) {
    result_.won = false;
    MeasurePile();
  } else {
    return true;
  }
  result_.seconds = now - startTime_;
  if (level) result_.secondsLeft = level->score;
  stage_ = Stage::Over;
  return false;
}

int PatientPlayer::PickKind(const std::vector<int>& remaining) {
  // Spawner index order is the level's kind order; sort the kinds by size (their keys name
  // them from the smallest, "Ball0", to the largest, "Ball3").
  std::vector<std::pair<std::string, int>> kinds;
  for (BallSpawner* s : engine::Engine::Current().FindObjectsOfType<BallSpawner>()) {
    if (s->index >= 0 && s->index < static_cast<int>(remaining.size()) && remaining[s->index] > 0)
      kinds.emplace_back(s->ballKey, s->index);
  }
  if (kinds.empty()) return -1;
  std::sort(kinds.begin(), kinds.end());
  switch (strategy_ >= 0 ? strategy_ : (result_.attempts - 1) % 3) {
    case 0:
      return kinds.back().second;
    case 1:
      return (dropsThisAttempt_ % 2 == 0 ? kinds.back() : kinds.front()).second;
    default:
      return kinds.front().second;
  }
}

bool PatientPlayer::Play(engine::Engine&, double now) {
  const bool resting = FastestBall() < kRestSpeed;
  if (!resting) {
    settledSince_ = -1;
  } else if (settledSince_ < 0) {
    settledSince_ = now;
  }
  const bool settled = (settledSince_ >= 0 && now - settledSince_ >= kRestSeconds) ||
                       now - lastDrop_ >= kMaxSettleSeconds;
  const std::vector<int> remaining = Remaining();
  bool any = false;
  for (int n : remaining) any = any || n > 0;
  if (any) {
    allDroppedAt_ = -1;
    if (!settled || now - lastDrop_ < 0.3) return true;
    const int kind = PickKind(remaining);
    if (kind >= 0 && TapSpawner(kind)) {
      lastDrop_ = now;
      settledSince_ = -1;
      ++dropsThisAttempt_;
    }
    return true;
  }
  if (allDroppedAt_ < 0) allDroppedAt_ = now;
  const double waited = now - allDroppedAt_;
  if (survey_ && settled && waited > 0.5) return false;
  if (waited < kWinWaitSeconds || (!settled && waited < kWinWaitSeconds + kMaxSettleSeconds))
    return true;
  if (survey_ || result_.attempts >= kMaxAttempts) return false;
  if (!TapRestart()) return false;
  StartAttempt(now);
  attemptStart_ = now + 0.5;
  allDroppedAt_ = -1;
  lastDrop_ = -1e9;
  dropsThisAttempt_ = 0;
  return true;
}

bool CarelessPlayer::Play(engine::Engine&, double now) {
  if (now - attemptStart_ > kCarelessMaxSeconds) return false;
  std::vector<int> remaining = Remaining();
  // One ball of a kind drawn by what is left, so the order over the whole level is a random
  // shuffle of all its balls.
  const int total = RemainingTotal();
  if (total > 0) {
    allDroppedAt_ = -1;
    int pick = static_cast<int>(std::uniform_int_distribution<int>(0, total - 1)(rng_));
    for (size_t i = 0; i < remaining.size(); ++i) {
      const int n = std::max(0, remaining[i]);
      if (pick < n) {
        TapSpawner(static_cast<int>(i));
        break;
      }
      pick -= n;
    }
    return true;
  }
  if (allDroppedAt_ < 0) allDroppedAt_ = now;
  const double waited = now - allDroppedAt_;
  if (survey_ && waited > 1.0 && FastestBall() < kRestSpeed) return false;
  return waited < kCarelessWaitSeconds;
}
