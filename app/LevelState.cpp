/*
 * Collects a JSON object in two stages: the stored level number, which needs only the user data,
 * then everything that needs a level manager. Without a manager the object is returned after the
 * first stage, so a reader must treat the later keys as optional. Each spawner entry joins the
 * spawner's own key and index with the two counts the manager gives for that index.
 */
#include "app/LevelState.h"

#include <algorithm>

#include "foundation/UserDataManager.h"
#include "levelplay/Ball.h"
#include "levelplay/BallSpawner.h"
#include "levelplay/LevelManager.h"
#include "platform/Engine.h"
#include "platform/ui/Label.h"

nlohmann::json LevelState() {
  nlohmann::json out = nlohmann::json::object();
  if (auto* data = UserDataManager::Instance()) out["currentLevel"] = data->CurrentLevel();
  LevelManager* level = LevelManager::Instance();
  if (!level) return out;
  out["challenge"] = level->IsChallenge();
  // The level on screen, from 1: a won one played again, or the stored one.
  out["playedLevel"] = level->PlayedLevel() + 1;
  out["replay"] = level->IsReplay();
  out["outOfBalls"] = level->IsOutOfBalls();
  // The countdown as the HUD shows it: the whole seconds left, the label and whether it runs.
  out["countdown"] = {{"score", level->score},
                      {"shown", level->timeText ? level->timeText->text() : ""},
                      {"running", level->CountdownTween() && level->CountdownTween()->IsPlaying()},
                      {"timedOut", level->IsTimeout()}};
  out["checkValidRunning"] = level->IsInvoking("CheckValid");
  out["boomMode"] = level->isBoomMode;
  int active = 0;
  for (const auto& ball : level->ActiveBallList()) {
    // Null entries and balls inactive in the hierarchy are skipped, so the count can be lower than
    // the list's length.
    if (ball && ball->gameObject().activeInHierarchy()) ++active;
  }
  out["activeBalls"] = active;
  std::vector<BallSpawner*> spawners = engine::Engine::Current().FindObjectsOfType<BallSpawner>();
  // Ordering by index keeps the dump independent of the order in which the search finds the
  // spawners.
  std::sort(spawners.begin(), spawners.end(),
            [](const BallSpawner* a, const BallSpawner* b) { return a->index < b->index; });
  nlohmann::json list = nlohmann::json::array();
  for (const BallSpawner* s : spawners) {
    list.push_back({{"key", s->ballKey},
                    {"index", s->index},
                    {"ballAmount", level->GetBallAmount(s->index)},
                    {"currentAmount", level->GetCurrentBallAmount(s->index)}});
  }
  out["spawners"] = list;
  return out;
}
