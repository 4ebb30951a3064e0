/*
 * Gathers the radii and amount of each ball kind, then has JudgeLevelFit weigh them against the
 * pod and the line's height.
 */
#include "tools/levelcheck/LevelRoom.h"

#include "levelplay/Ball.h"
#include "levelplay/LevelTable.h"
#include "platform/Engine.h"

LevelFit JudgeLevelRoom(engine::Engine& engine, const LevelTable& table) {
  std::vector<BallNeed> needs;
  float planeZ = 0;
  float largest = -1;
  for (const LevelTable::BallItem& item : table.listBallItems) {
    if (!item.ball) continue;
    engine::GameObject& made = engine.Instantiate(*item.ball);
    if (const Ball* ball = made.GetComponent<Ball>()) {
      needs.push_back({item.Key(), ball->PlacementRadius(), ball->GetRadius(), item.amount});
      // The play plane comes from the ball with the largest placement radius; on a tie, the first
      // listed keeps it.
      if (ball->PlacementRadius() > largest) {
        largest = ball->PlacementRadius();
        planeZ = ball->PlayPlaneZ();
      }
    }
    engine.DestroyImmediate(made);
  }
  // The measuring balls are already destroyed here, so returning early leaves nothing behind.
  if (!table.pod) return {.winnable = false, .reason = "it has no pod"};
  engine::GameObject& pod = engine.Instantiate(*table.pod);
  const LevelFit fit = JudgeLevelFit(pod, table.lineData.Position, planeZ, needs);
  engine.DestroyImmediate(pod);
  return fit;
}
