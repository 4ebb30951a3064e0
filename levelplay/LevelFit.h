#pragma once
#include <string>
#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine
class LevelTable;

// One ball kind of a level as far as room goes: its collider's radius in the world, the radius
// the line check uses, and how many of it the player drops.
struct BallNeed {
  std::string key;
  float radius = 0;
  float checkRadius = 0;
  int amount = 0;
};

// Whether a level's data leaves any way to win it, judged from shapes alone: every ball must
// rest wholly below the line inside the pod, so the balls' cross-sections (they move in one
// plane) must fit in the room the pod's walls leave below the line, and each kind must fit
// somewhere there at all. The room is measured generously (gaps between walls, row by row, and
// above the rim no wider than the rim), so a level judged unwinnable cannot be won; one judged
// winnable may still be hard, which is the level checker's playing to find out. A pod too deep to
// measure finely (past 80 units below the line) is not judged and reads as winnable.
struct LevelFit {
  bool winnable = true;
  // Why not, for a log line: "the balls need 9.1 square units below the line, the pod has 4.3".
  std::string reason;
  // Square world units.
  float room = 0;
  float ballArea = 0;
};

// `pod` holds the walls (its box colliders that are no triggers); `lineY` is the line's world
// height; the walls are cut in the plane the largest ball moves in, `planeZ`.
LevelFit JudgeLevelFit(const engine::GameObject& pod, float lineY, float planeZ,
                       const std::vector<BallNeed>& balls);

// The same for a level as authored, before it is built: its pod and one ball of each kind are
// made in `engine` for the measure and removed again.
LevelFit JudgeLevelTable(engine::Engine& engine, const LevelTable& table);
