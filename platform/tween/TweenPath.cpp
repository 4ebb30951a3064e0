/*
 * Maps a progress to a point on a curve through the given points. The constructor sums the
 * straight distances between neighbours; Evaluate turns progress into a distance, finds the
 * segment that holds it, and Segment computes the curved position there. Speed is therefore evened
 * out by straight distances, not by the true length of the curve.
 */
#include "platform/tween/TweenPath.h"

#include <algorithm>
#include <utility>

namespace engine {

TweenPath::TweenPath(std::vector<Vector3> points) : points_(std::move(points)) {
  lengths_.reserve(points_.size());
  float total = 0;
  for (size_t i = 0; i < points_.size(); ++i) {
    if (i > 0) total += glm::distance(points_[i - 1], points_[i]);
    lengths_.push_back(total);
  }
}

// Needs i + 1 to be a valid index; u runs from 0 at point i to 1 at point i + 1.
Vector3 TweenPath::Segment(size_t i, float u) const {
  const size_t n = points_.size();
  const Vector3& p1 = points_[i];
  const Vector3& p2 = points_[i + 1];
  if (n == 2) return p1 + (p2 - p1) * u;
  // The ends get mirrored neighbours, so the curve leaves and meets them head on.
  const Vector3 p0 = i > 0 ? points_[i - 1] : p1 + (p1 - p2);
  const Vector3 p3 = i + 2 < n ? points_[i + 2] : p2 + (p2 - p1);
  const float u2 = u * u;
  const float u3 = u2 * u;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}

Vector3 TweenPath::Evaluate(float t) const {
  if (points_.empty()) return Vector3(0);
  if (points_.size() == 1) return points_[0];
  const size_t segments = points_.size() - 1;
  const float total = length();
  // All points coincide, so there is no length to divide by.
  if (total <= 0) return points_.back();
  // Past the ends: continue in a straight line along the end segment.
  if (t < 0 || t > 1) {
    const size_t i = t < 0 ? 0 : segments - 1;
    const float segLength = lengths_[i + 1] - lengths_[i];
    const Vector3 dir = segLength > 0 ? (points_[i + 1] - points_[i]) / segLength : Vector3(0);
    return t < 0 ? points_[0] + dir * (t * total) : points_.back() + dir * ((t - 1) * total);
  }
  const float d = t * total;
  // Finds the first point beyond d; the segment starts one before it. With lengths 0, 3, 4 and t
  // 0.9, d is 3.6, i is 1 and u is 0.6. At t 1 nothing lies beyond, so the min below picks the
  // last segment.
  const auto it = std::upper_bound(lengths_.begin(), lengths_.end(), d);
  size_t i = it == lengths_.begin() ? 0 : static_cast<size_t>(it - lengths_.begin()) - 1;
  i = std::min(i, segments - 1);
  const float segLength = lengths_[i + 1] - lengths_[i];
  const float u = segLength > 0 ? std::clamp((d - lengths_[i]) / segLength, 0.0f, 1.0f) : 1.0f;
  return Segment(i, u);
}

}  // namespace engine
