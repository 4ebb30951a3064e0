#pragma once
#include <vector>

#include "platform/Math.h"

namespace engine {

// A smooth curve through a list of points (Catmull-Rom), timed by the length of its segments
// so that the speed stays even. Two points make a straight line. Progress below 0 or above 1
// (an ease that overshoots) runs on past the ends along the first or last segment.
class TweenPath {
 public:
  TweenPath() = default;
  explicit TweenPath(std::vector<Vector3> points);

  Vector3 Evaluate(float t) const;
  const std::vector<Vector3>& points() const { return points_; }
  float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }

 private:
  Vector3 Segment(size_t i, float u) const;

  std::vector<Vector3> points_;
  std::vector<float> lengths_;  // distance along the path to each point
};

}  // namespace engine
