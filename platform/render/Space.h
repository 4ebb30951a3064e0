#pragma once

namespace engine {

// Whether a position or size is given in an object's own space or in world space.
enum class Space { Self, World };

}  // namespace engine
