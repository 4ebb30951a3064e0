#pragma once
#include <string>
#include <vector>

#include "foundation/EffectPooler.h"
#include "foundation/ObjectPooler.h"
#include "levelplay/Ball.h"
#include "levelplay/BallPanel.h"
#include "levelplay/BallSpawner.h"
#include "levelplay/LevelManager.h"
#include "levelplay/LevelTable.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Template.h"
#include "tests/support/TestWorld.h"

namespace play_test {

// The level-play pieces of the game scenes, built from the game's own templates: the pools, the
// cameras, the floor, the HUD, the ball panel, the popup layer and a level controller wired to
// them. A level is set up the way level creation does it, without a pod unless one is asked for.
class PlayWorld : public testing_support::TestWorld {
 protected:
  void SetUp() override;

  // Builds the scene; `withCanvas` adds the HUD, panel, hint and popup layer.
  void BuildScene(bool withCanvas = true);

  std::shared_ptr<const engine::Template> TemplateNamed(const std::string& name) const;
  LevelTable::BallItem Item(const std::string& ballTemplate, int amount) const;

  // Fills the ball pool, hands the counts and buttons to the controller and taps to start;
  // every spawner drops from `spawnPoint` (a fresh object at `at` when null).
  void StartLevel(const std::vector<LevelTable::BallItem>& items, engine::Vector3 at = {0, 3, 0});

  LevelManager& Level() const { return *LevelManager::Instance(); }
  BallPanel& Panel() const;
  std::vector<BallSpawner*> Spawners() const;
  BallSpawner& SpawnerOf(const std::string& key) const;
  std::vector<Ball*> Balls(bool activeOnly) const;
  int ActiveBalls() const { return static_cast<int>(Balls(true).size()); }
  int Count(int index) const { return Level().GetCurrentBallAmount(index); }
  std::string LabelOf(const BallSpawner& spawner) const;

  // A pod made from its template, not initialised (its cameras are left alone), at the origin;
  // later levels drop from its spawn point.
  engine::GameObject& MakePod(const std::string& name);

  // A fixed box collider, e.g. a shelf for balls to land on.
  engine::GameObject& Box(const std::string& name, engine::Vector3 at, engine::Vector3 size,
                          float angle = 0);

  engine::Transform* spawnPoint = nullptr;
};

}  // namespace play_test
