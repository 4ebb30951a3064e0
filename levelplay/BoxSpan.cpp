/*
 * Clips a line to a box by moving it into the box's space and intersecting the stretches it spends
 * between each pair of faces.
 */
#include "levelplay/BoxSpan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/physics/BoxCollider.h"

BoxSpan SpanThrough(const engine::BoxCollider& box, const engine::Matrix4& spaceToBox, float y) {
  const engine::Vector3 start(spaceToBox * engine::Vector4(0, y, 0, 1));
  // With w = 0 the translation drops out. The step isn't normalised, so the results stay in x
  // units of the caller's space.
  const engine::Vector3 step(spaceToBox * engine::Vector4(1, 0, 0, 0));
  BoxSpan span{-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
  for (int axis = 0; axis < 3; ++axis) {
    const float a = box.center()[axis] - box.size()[axis] * 0.5f;
    const float b = box.center()[axis] + box.size()[axis] * 0.5f;
    // A line parallel to these faces never crosses them: it misses the box or this axis sets no
    // limit.
    if (std::abs(step[axis]) < 1e-6f) {
      if (start[axis] < a || start[axis] > b) return {1, 0};
      continue;
    }
    float t1 = (a - start[axis]) / step[axis];
    float t2 = (b - start[axis]) / step[axis];
    if (t1 > t2) std::swap(t1, t2);
    span.lo = std::max(span.lo, t1);
    span.hi = std::min(span.hi, t2);
  }
  return span;
}
