/*
 * Builds the level to play from its data table and shows it when play starts. CreateLevel picks
 * the table, swaps the pod, draws the colours, fills the ball pool, hands the ball counts to the
 * controller and places the limit line, in that order, since the closing winnability check reads
 * the new pod and the pooled balls. The backdrop covers the result until FadeIn brings up the
 * background renderer and then switches the backdrop off.
 */
#include "levelplay/LevelCreator.h"

#include "foundation/ObjectPooler.h"
#include "foundation/UserDataManager.h"
#include "levelplay/Ball.h"
#include "levelplay/Events.h"
#include "levelplay/LevelFit.h"
#include "levelplay/LevelManager.h"
#include "levelplay/LineChecker.h"
#include "levelplay/Pod.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

void LevelCreator::Start() {
  Events::TapToStart.Add(this, &LevelCreator::OnTapToStart);
  CreateLevel();
  // What the last run ended before paying comes before this level's start, once everything
  // started with this scene (the pools the popups take their chests from) is in place.
  if (LevelManager* manager = LevelManager::Instance()) {
    manager->Invoke(LevelManager::kResumePendingRewards, 0);
  }
}

void LevelCreator::FillBallPool(const std::vector<LevelTable::BallItem>& items) {
  auto* pooler = ZintGames::ObjectPooler::Instance();
  if (!pooler) {
    engine::Log::Error("LevelCreator: there is no ball pool");
    return;
  }
  for (const LevelTable::BallItem& item : items) {
    ZintGames::ObjectPoolItem record;
    record.ObjectToPool = item.ball;
    record.AmountToPool = item.amount;
    record.Key = item.Key();
    record.ShouldExpand = true;
    pooler->AddPoolItem(std::move(record));
  }
  pooler->InitPooler();
}

const LevelTable* LevelCreator::LevelTableFor(int n) const {
  const int s = start ? start->GetLevelCount() : 0;
  if (n >= 0 && n < s) return start->GetLevelTable(n);
  const int loopCount = loop ? loop->GetLevelCount() : 0;
  if (loopCount == 0) return nullptr;
  // Past the start list the loop list repeats: with 10 start and 4 loop levels, n = 15 gives 5 % 4
  // = 1. Adding loopCount and taking the remainder again keeps k in range for a negative n, which
  // also lands here: n = -1 gives -11 % 4 = -3, then 1.
  const int k = ((n - s) % loopCount + loopCount) % loopCount;
  return loop->GetLevelTable(k);
}

void LevelCreator::CreateLevel() {
  if (background) background->SetActive(true);

  LevelManager* manager = LevelManager::Instance();
  const LevelTable* table = nullptr;
  std::string which = "the challenge's level";
  if (manager && manager->IsChallenge()) {
    const auto& current = LevelManager::Challenges().currentLevel;
    table = current ? current() : nullptr;
    if (!table) engine::Log::Error("LevelCreator: the current challenge has no level table");
  } else {
    UserDataManager* user = UserDataManager::Instance();
    const int n = manager ? manager->PlayedLevel() : user ? user->CurrentLevel() : 0;
    table = LevelTableFor(n);
    if (!table) engine::Log::Error("LevelCreator: no level table for level " + std::to_string(n));
    which = "level " + std::to_string(n + 1);
  }
  // Without a table the build stops here, with the previous level, pod and line still in place.
  if (!table) return;
  level = table;

  if (pod) {
    Pod* old = pod.Get();
    old->Deactivate();
    engine::Destroy(old->gameObject());
    // With the reference cleared, a table that has no pod template leaves pod null, which
    // GetSpawnPoint, ShakePod and MoveCamera test for, instead of pointing at the old pod.
    pod.Reset();
  }
  if (level->pod) {
    engine::GameObject& made = engine::Instantiate(*level->pod);
    pod = made.GetComponent<Pod>();
    if (pod) {
      pod->Init();
    } else {
      engine::Log::Error("LevelCreator: the template '" + level->pod.name() +
                         "' has no Pod component");
    }
  }

  if (enviroment) {
    const engine::Color c = enviroment->GetRandomCameraColor();
    if (backgroundRenderer) {
      if (const auto& material = backgroundRenderer->material()) {
        // Alpha 0 and a disabled renderer are the state FadeIn starts from: it enables the
        // renderer and raises only the alpha, keeping the colour set here.
        material->SetColor(engine::Color(c.x, c.y, c.z, 0));
      }
      backgroundRenderer->SetEnabled(false);
    }
    TintCover(c);
    ballColorGroup = enviroment->GetRandomBallColorGroup();
    if (pod) pod->ApplyPalette(c);
  }

  FillBallPool(level->listBallItems);

  if (manager) manager->InitLevel(level->listBallItems);

  if (_lineChecker) {
    const LevelTable::LineData& line = level->lineData;
    _lineChecker->SetPosition(line.Position);
    _lineChecker->SetPositionX(line.PositionX);
    _lineChecker->SetSize(line.Size);
    // A scale of zero or below in the table falls back to 5.
    _lineChecker->SetUvScale(line.UvScale > 0 ? line.UvScale : 5);
    _lineChecker->InitLine();
    if (pod) _lineChecker->FitInside(pod->gameObject());
    // The start screen already shows where the balls must stay: the line is the one rule a
    // new player has to see before the first tap.
    _lineChecker->SetVisible(true);
  }

  WarnIfUnwinnable(which);
}

// Must run after FillBallPool, because each kind's radii are read from a pooled copy with the same
// key. A kind without such a copy is left out of the judgement.
void LevelCreator::WarnIfUnwinnable(const std::string& which) const {
  auto* pooler = ZintGames::ObjectPooler::Instance();
  if (!pod || !level || !pooler) return;
  std::vector<BallNeed> needs;
  float planeZ = 0;
  float largest = -1;
  for (const LevelTable::BallItem& item : level->listBallItems) {
    const std::string key = item.Key();
    const Ball* ball = nullptr;
    for (const auto& copy : pooler->PoolableObjects) {
      const Ball* b = copy ? copy->GetComponent<Ball>() : nullptr;
      if (b && b->Key == key) {
        ball = b;
        break;
      }
    }
    if (!ball) continue;
    needs.push_back({key, ball->PlacementRadius(), ball->GetRadius(), item.amount});
    // The walls are measured in a single plane, that of the largest ball. Starting from -1 lets
    // the first ball set it, and equal radii keep the earlier one.
    if (ball->PlacementRadius() > largest) {
      largest = ball->PlacementRadius();
      planeZ = ball->PlayPlaneZ();
    }
  }
  const LevelFit fit = JudgeLevelFit(pod->gameObject(), level->lineData.Position, planeZ, needs);
  if (!fit.winnable) {
    engine::Log::Warning("LevelCreator: " + which + " (pod '" + level->pod.name() +
                         "') cannot be won: " + fit.reason);
  }
}

void LevelCreator::TintCover(const engine::Color& levelColour) {
  // The ground behind a waiting level is a deep shade of the colour the level fades in to, so
  // the start screen already has the level's mood and the fade brightens it rather than
  // swapping one colour for another.
  engine::MeshRenderer* renderer =
      background ? background->GetComponent<engine::MeshRenderer>() : nullptr;
  if (!renderer) return;
  const std::shared_ptr<engine::Material>& material = renderer->material();
  if (!material) return;
  constexpr engine::Color kNight{0.10f, 0.12f, 0.19f, 1};
  constexpr float kShare = 0.25f;  // of the level's colour in the shade
  // A quarter level colour and three quarters night: a white level gives red 0.10 * 0.75 + 0.25 =
  // 0.325, and likewise green 0.34 and blue 0.3925.
  material->SetColor(engine::Color(glm::mix(glm::vec3(kNight), glm::vec3(levelColour), kShare), 1));
}

void LevelCreator::OnTapToStart() {
  FadeIn();
}

void LevelCreator::FadeBackground() {
  FadeIn();
  MoveCamera();
}

void LevelCreator::FadeIn() {
  if (backgroundRenderer) backgroundRenderer->SetEnabled(true);
  engine::Ref<engine::MeshRenderer> renderer = backgroundRenderer;
  auto fade = Value(0.8, 0, 1, [renderer](float alpha) {
    if (!renderer) return;
    if (const auto& material = renderer->material()) {
      engine::Color c = material->color();
      c.w = alpha;
      material->SetColor(c);
    }
  });
  engine::Ref<engine::GameObject> backdrop = background;
  // The backdrop goes only once the background is fully opaque; CreateLevel switches it on again
  // for the next build.
  fade->OnComplete([backdrop] {
    if (backdrop) backdrop->SetActive(false);
  });
}

void LevelCreator::MoveCamera() {
  if (pod) pod->OnPlayGame();
}

engine::Transform* LevelCreator::GetSpawnPoint() const {
  return pod ? pod->spawnPoint.Get() : nullptr;
}

void LevelCreator::ShakePod() {
  if (pod) pod->Shake();
}
