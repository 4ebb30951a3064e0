#pragma once
#include "platform/Math.h"

namespace engine {
class BoxCollider;
}

// The stretch of a line that runs inside a box collider, as parameters along the line; empty
// (lo > hi) where the line misses the box.
struct BoxSpan {
  float lo;
  float hi;
};

// The x range where the line y = `y` of the plane z = 0 in some space runs inside `box`;
// `spaceToBox` takes that space into the box's own local space (a slab test, axis by axis).
BoxSpan SpanThrough(const engine::BoxCollider& box, const engine::Matrix4& spaceToBox, float y);
