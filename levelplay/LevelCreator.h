#pragma once
#include "foundation/MonoSingleton.h"
#include "levelplay/Enviroment.h"
#include "levelplay/LevelTable.h"
#include "levelplay/SpawnLevelTable.h"
#include "platform/AssetRef.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

class LineChecker;
class Pod;
namespace engine {
class MeshRenderer;
}

// Turns level data into a playable level: picks the table for the level to play, replaces the
// pod, draws the level's colours, fills the ball pool, hands the counts to the level controller
// and sets up the limit line. It also fades the backdrop in when play starts.
class LevelCreator : public ZintGames::MonoSingleton<LevelCreator> {
 public:
  template <class F>
  static void Fields(F& f) {
    ZintGames::MonoSingleton<LevelCreator>::Fields(f);
    f.Field("enviroment", &LevelCreator::enviroment);
    f.Field("start", &LevelCreator::start);
    f.Field("loop", &LevelCreator::loop);
    f.Field("_lineChecker", &LevelCreator::_lineChecker);
    f.Field("backgroundRenderer", &LevelCreator::backgroundRenderer);
    f.Field("background", &LevelCreator::background);
  }

  // The ball palette drawn for the current level (empty before the first build).
  const Enviroment::BallColorGroup& BallColorGroup() const { return ballColorGroup; }

  void CreateLevel();
  // Puts a level's balls into the ball pool, under their keys, and fills it.
  static void FillBallPool(const std::vector<LevelTable::BallItem>& items);
  // Challenge entry: the backdrop fade, then the pod's zoom at once.
  void FadeBackground();
  void MoveCamera();
  // The current pod's spawn point; null when no pod has been built.
  engine::Transform* GetSpawnPoint() const;
  void ShakePod();

  // The table of the level last built, and its pod.
  const LevelTable* Level() const { return level; }
  Pod* CurrentPod() const { return pod.Get(); }
  const SpawnLevelTable* StartList() const { return start.get(); }
  const SpawnLevelTable* LoopList() const { return loop.get(); }
  // The table played at 0-based level `n`: start list first, then the loop list in rotation.
  const LevelTable* LevelTableFor(int n) const;

  bool WantsFrameUpdates() const override { return true; }

 protected:
  void Start() override;

 private:
  void OnTapToStart();
  void FadeIn();
  void TintCover(const engine::Color& levelColour);
  // A level the data makes unwinnable (more balls than the pod holds below the line, a ball
  // too big for it) is still played, as authored, but named in the log.
  void WarnIfUnwinnable(const std::string& which) const;

  engine::AssetRef<Enviroment> enviroment;
  const LevelTable* level = nullptr;
  engine::AssetRef<SpawnLevelTable> start;
  engine::AssetRef<SpawnLevelTable> loop;
  engine::Ref<LineChecker> _lineChecker;
  engine::Ref<engine::MeshRenderer> backgroundRenderer;
  engine::Ref<engine::GameObject> background;
  engine::Ref<Pod> pod;
  Enviroment::BallColorGroup ballColorGroup;
};
