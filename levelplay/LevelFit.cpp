#include "levelplay/LevelFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "levelplay/Ball.h"
#include "levelplay/BoxSpan.h"
#include "levelplay/LevelTable.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/physics/BoxCollider.h"

namespace {

// Rows of the pod, from the lowest wall to the line, counted so that walls far from the origin
// cannot stall the walk. A pod deeper than the rows reach (80 units, twenty times the deepest
// the game has) is not judged: coarser rows could miss the room that is there.
constexpr float kRow = 0.02f;
constexpr int kMaxRows = 4000;

struct Row {
  float y;
  float width;   // room between walls, summed over the gaps
  float widest;  // the widest single gap
};

std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
  return text;
}

}  // namespace

LevelFit JudgeLevelFit(const engine::GameObject& pod, float lineY, float planeZ,
                       const std::vector<BallNeed>& balls) {
  LevelFit fit;
  for (const BallNeed& b : balls) {
    fit.ballArea += static_cast<float>(b.amount) * 3.14159265f * b.radius * b.radius;
  }

  struct Wall {
    const engine::BoxCollider* box;
    engine::Matrix4 fromWorld;
  };
  std::vector<Wall> walls;
  float bottom = std::numeric_limits<float>::infinity();
  float top = -bottom;
  const engine::Matrix4 toPlane =
      glm::translate(engine::Matrix4(1.0f), engine::Vector3(0, 0, planeZ));
  for (const engine::BoxCollider* box : pod.GetComponentsInChildren<engine::BoxCollider>()) {
    if (box->isTrigger()) continue;
    const engine::Matrix4 boxToWorld = box->transform().localToWorldMatrix();
    walls.push_back({box, glm::inverse(boxToWorld) * toPlane});
    for (int corner = 0; corner < 8; ++corner) {
      const engine::Vector3 sign(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                                 corner & 4 ? 0.5f : -0.5f);
      const float y = (boxToWorld * engine::Vector4(box->center() + sign * box->size(), 1)).y;
      bottom = std::min(bottom, y);
      top = std::max(top, y);
    }
  }

  std::vector<Row> rows;
  const float height = lineY - bottom;
  if (!(height <= kRow * kMaxRows)) return fit;
  if (!walls.empty() && height > 0) {
    const int count = std::max(1, static_cast<int>(std::ceil(height / kRow)));
    const float step = height / static_cast<float>(count);
    rows.reserve(static_cast<size_t>(count));
    std::vector<BoxSpan> spans;
    Row rim{0, 0, 0};
    for (int i = 0; i < count; ++i) {
      const float y = bottom + step * (static_cast<float>(i) + 0.5f);
      Row row{y, 0, 0};
      if (y <= top) {
        spans.clear();
        for (const Wall& wall : walls) {
          const BoxSpan s = SpanThrough(*wall.box, wall.fromWorld, y);
          if (s.lo <= s.hi) spans.push_back(s);
        }
        std::sort(spans.begin(), spans.end(),
                  [](const BoxSpan& a, const BoxSpan& b) { return a.lo < b.lo; });
        // Only gaps with a wall on each side hold balls; past the outermost walls they fall.
        float reach = -std::numeric_limits<float>::infinity();
        for (const BoxSpan& s : spans) {
          if (s.lo > reach && std::isfinite(reach)) {
            row.width += s.lo - reach;
            row.widest = std::max(row.widest, s.lo - reach);
          }
          reach = std::max(reach, s.hi);
        }
        if (row.width > 0) rim = row;
      }
      // Above the walls a heap can still rise, on the balls below it, but no wider than the
      // room it stands on.
      if (row.width <= 0 && y > top) {
        row.width = rim.width;
        row.widest = rim.widest;
      }
      fit.room += row.width * step;
      rows.push_back(row);
    }

    // Each kind needs, somewhere below the line, rows as tall as the ball with a gap as wide.
    for (const BallNeed& b : balls) {
      if (b.amount <= 0) continue;
      const float size = 2 * std::max(b.radius, b.checkRadius);
      const float ceiling = lineY - std::max(0.0f, b.checkRadius - b.radius);
      float run = 0;
      bool fits = false;
      for (const Row& row : rows) {
        if (row.y > ceiling) break;
        run = row.widest >= size ? run + step : 0;
        if (run + step * 0.5f >= size) {
          fits = true;
          break;
        }
      }
      if (!fits) {
        fit.winnable = false;
        fit.reason = "a ball of kind " + b.key + " (" + Number(size) +
                     " across) fits nowhere in the pod below the line";
        return fit;
      }
    }
  }
  if (fit.ballArea > fit.room) {
    fit.winnable = false;
    fit.reason = "the balls need " + Number(fit.ballArea) +
                 " square units below the line, the pod has " + Number(fit.room);
  }
  return fit;
}

LevelFit JudgeLevelTable(engine::Engine& engine, const LevelTable& table) {
  std::vector<BallNeed> needs;
  float planeZ = 0;
  float largest = -1;
  for (const LevelTable::BallItem& item : table.listBallItems) {
    if (!item.ball) continue;
    engine::GameObject& made = engine.Instantiate(*item.ball);
    if (const Ball* ball = made.GetComponent<Ball>()) {
      needs.push_back({item.Key(), ball->PlacementRadius(), ball->GetRadius(), item.amount});
      if (ball->PlacementRadius() > largest) {
        largest = ball->PlacementRadius();
        planeZ = ball->PlayPlaneZ();
      }
    }
    engine.DestroyImmediate(made);
  }
  if (!table.pod) return {.winnable = false, .reason = "it has no pod"};
  engine::GameObject& pod = engine.Instantiate(*table.pod);
  const LevelFit fit = JudgeLevelFit(pod, table.lineData.Position, planeZ, needs);
  engine.DestroyImmediate(pod);
  return fit;
}
